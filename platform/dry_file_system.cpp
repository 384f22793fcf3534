/*
 * Passes existence checks, listings and ordinary reads to the inner file layer, while everything
 * written ends in strings in memory. Scratch content lives in a map keyed by path, and readers and
 * writers refer to its entries directly, so opening the path later sees what was written. A
 * committed replacement goes into a single slot, which TakeReplacement empties.
 */
#include "platform/dry_file_system.h"

#include <algorithm>
#include <cstring>

namespace vsk::platform {
namespace {

class MemoryReader final : public ReadStream {
public:
    // Keeps a reference, not a copy: the string must outlive the reader and must not become
    // shorter than what was already read.
    MemoryReader(std::string path, const std::string& content) : path_(std::move(path)), content_(content) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        // At the end of the content this is 0, which tells the caller that nothing is left.
        std::size_t n = std::min(size, content_.size() - at_);
        std::memcpy(buffer, content_.data() + at_, n);
        at_ += n;
        return n;
    }
    void Close() override {}
    const std::string& Path() const override { return path_; }

private:
    std::string path_;
    const std::string& content_;
    std::size_t at_ = 0;
};

class MemoryWriter final : public ScratchFile {
public:
    MemoryWriter(std::string path, std::string& content) : path_(std::move(path)), content_(content) {}
    void Write(std::string_view data) override { content_.append(data); }
    void Close() override {}
    const std::string& Path() const override { return path_; }
    std::unique_ptr<ReadStream> ReadBack() override { return std::make_unique<MemoryReader>(path_, content_); }

private:
    std::string path_;
    std::string& content_;
};

class MemoryReplacement final : public Replacement {
public:
    MemoryReplacement(std::string target, std::string& committedTarget, std::optional<std::string>& committed)
        : target_(std::move(target)), committedTarget_(committedTarget), committed_(committed) {}
    void Write(std::string_view data) override { content_.append(data); }
    void Close() override {}
    const std::string& Path() const override { return target_; }
    // Only a commit fills the owner's slot, and it overwrites what an earlier commit left there. A
    // replacement destroyed without one leaves the slot as it was.
    void Commit() override {
        committedTarget_ = target_;
        committed_ = std::move(content_);
    }

private:
    std::string target_;
    std::string content_;
    std::string& committedTarget_;
    std::optional<std::string>& committed_;
};

}  // namespace

DryFileSystem::DryFileSystem(FileSystem& inner, Probes probes) : inner_(inner), probes_(probes) {}

std::optional<std::string> DryFileSystem::TakeReplacement(const std::string& target) {
    if (!replacedContent_ || replacedTarget_ != target) return std::nullopt;
    std::optional<std::string> content = std::move(replacedContent_);
    // Moving from an optional leaves it engaged, so without the reset a second call would hand out
    // a leftover string.
    replacedContent_.reset();
    return content;
}

bool DryFileSystem::FileExists(const std::string& path) { return inner_.FileExists(path); }

std::vector<FolderEntry> DryFileSystem::ListFolder(const std::string& folderPath, Links links) {
    return inner_.ListFolder(folderPath, links);
}

bool DryFileSystem::CanListFolder(const std::string& folderPath) { return inner_.CanListFolder(folderPath); }

std::unique_ptr<ReadStream> DryFileSystem::OpenForReading(const std::string& path) {
    if (auto it = scratch_.find(path); it != scratch_.end()) return std::make_unique<MemoryReader>(path, it->second);
    return inner_.OpenForReading(path);
}

std::unique_ptr<ScratchFile> DryFileSystem::CreateScratchFile(const std::string& path) {
    if (probes_ == Probes::Make) inner_.ProbeScratchFile(path);
    // A std::map keeps references to its elements valid while others come and go, so the writer
    // can hold this one until DeleteFile erases the path. The clear makes creating the same path
    // again start from empty.
    std::string& content = scratch_[path];
    content.clear();
    return std::make_unique<MemoryWriter>(path, content);
}

std::unique_ptr<Replacement> DryFileSystem::BeginReplacement(const std::string& target, const FileIdentity&) {
    if (probes_ == Probes::Make) inner_.ProbeReplacement(target);
    return std::make_unique<MemoryReplacement>(target, replacedTarget_, replacedContent_);
}

void DryFileSystem::DeleteFile(const std::string& path) { scratch_.erase(path); }

void DryFileSystem::ProbeScratchFile(const std::string& path) {
    if (probes_ == Probes::Make) inner_.ProbeScratchFile(path);
}
void DryFileSystem::ProbeReplacement(const std::string& target) {
    if (probes_ == Probes::Make) inner_.ProbeReplacement(target);
}

}  // namespace vsk::platform
