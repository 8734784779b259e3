#pragma once

#include <optional>
#include <string>

namespace Nuvora {
namespace BAM {

/// The file under a target name, moved aside while a new file takes the
/// name, so that it can be put back should a later move of the same set of
/// outputs fail.
///
/// The aside-name is unique to this object (the target name followed by
/// ".previous." and six random characters, reserved exclusively as mkstemp
/// does), so concurrent or killed runs never share one. Destroying the object
/// puts a file still aside back under its name, and so does an interrupt
/// (see InterruptCleanup); the owner calls Discard() once the new set is in
/// place. Failures are answered with false and errno set; nothing here
/// throws.
class SetAsideFile {
public:
    explicit SetAsideFile(std::string target);
    ~SetAsideFile();

    SetAsideFile(const SetAsideFile&) = delete;
    SetAsideFile& operator=(const SetAsideFile&) = delete;

    /// Moves whatever stands under the target name aside; true also when
    /// nothing does.
    bool MoveAside();
    /// Puts the file moved aside back under the target name, replacing what
    /// stands there now.
    bool PutBack();
    /// PutBack, and when the file cannot be put back, where it stays, for
    /// the owner's error message: "the earlier <what> <target> could not be
    /// put back (<reason>); it is now <aside name>". Nothing once it is back.
    std::optional<std::string> PutBackOrTellWhere(const std::string& what);
    /// Removes the file moved aside.
    void Discard() noexcept;

    /// Whether a file is aside now.
    bool IsAside() const { return !asideName_.empty(); }
    const std::string& TargetFilename() const { return target_; }
    /// Where the file stands while it is aside; empty otherwise.
    const std::string& AsideFilename() const { return asideName_; }

private:
    std::string target_;
    std::string asideName_;
};

}  // namespace BAM
}  // namespace Nuvora
