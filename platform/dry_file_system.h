#pragma once
// A file layer that changes nothing. It lists and reads through the layer
// below; the files a run would create are kept in memory, a replacement's new
// content is kept for its owner to look at instead of being written, and
// nothing is deleted. A dry run puts the run's own per-file sequence over it,
// so that it goes through exactly the steps of a run and touches no file.
#include <map>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace vsk::platform {

class DryFileSystem final : public FileSystem {
public:
    // Probes::Make asks the layer below, for every file a run would create,
    // whether it could (FileSystem::ProbeScratchFile, ProbeReplacement), so
    // that a dry run stops where a run would. Probes::Skip: where nothing is
    // to be written anyway (a listing of the texts).
    enum class Probes { Make, Skip };
    explicit DryFileSystem(FileSystem& inner, Probes probes = Probes::Make);

    // The content the last committed replacement of `target` would have
    // written, handed over once.
    std::optional<std::string> TakeReplacement(const std::string& target);

    bool FileExists(const std::string& path) override;
    std::vector<FolderEntry> ListFolder(const std::string& folderPath, Links links) override;
    bool CanListFolder(const std::string& folderPath) override;
    // A file created here is read from memory; any other from the layer below.
    std::unique_ptr<ReadStream> OpenForReading(const std::string& path) override;
    std::unique_ptr<ScratchFile> CreateScratchFile(const std::string& path) override;
    std::unique_ptr<Replacement> BeginReplacement(const std::string& target, const FileIdentity& asRead) override;
    // Forgets a file created here; leaves every real file alone.
    void DeleteFile(const std::string& path) override;
    void ProbeScratchFile(const std::string& path) override;
    void ProbeReplacement(const std::string& target) override;

private:
    FileSystem& inner_;
    Probes probes_;
    std::map<std::string, std::string> scratch_;
    std::string replacedTarget_;
    std::optional<std::string> replacedContent_;
};

}  // namespace vsk::platform
