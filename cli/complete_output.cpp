/*
 * Creates OUT if needed and writes it through a replacement file; created_ and committed_ tell the
 * destructor whether the empty file must go.
 */
#include "cli/complete_output.h"

namespace vsk::cli {

CompleteOutput::CompleteOutput(const std::string& path) : path_(path) {
    if (!platform::FileExists(path)) {
        platform::OutputFile(path, platform::Links::Refuse).Close();
        created_ = true;
    }
    try {
        file_.emplace(path);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the empty file is removed here.
        if (created_) platform::DeleteFileIfExists(path_);
        throw;
    }
}

CompleteOutput::~CompleteOutput() {
    file_.reset();  // drops an uncommitted replacement
    if (created_ && !committed_) platform::DeleteFileIfExists(path_);
}

void CompleteOutput::Commit() {
    file_->Commit();
    committed_ = true;
}

void WriteCompleteOutput(const std::string& path, std::string_view data) {
    CompleteOutput out(path);
    out.File().Write(data);
    out.Commit();
}

}  // namespace vsk::cli
