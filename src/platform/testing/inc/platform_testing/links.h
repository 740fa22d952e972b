#pragma once
// Links that tests plant where the program writes, to show it never writes
// through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files.h"
#include "platform_testing/temp_folder.h"

namespace hdb::platform::testing {

enum class LinkKind { Hard, Symbolic };

inline constexpr LinkKind kLinkKinds[] = {LinkKind::Hard, LinkKind::Symbolic};

inline const char* link_kind_name(LinkKind kind) {
    return kind == LinkKind::Hard ? "hard link" : "symbolic link";
}

// Makes `link` a second name for the file `target` or a symbolic link to it;
// false when this system makes no such link (symbolic links need a right
// that Windows gives few accounts).
inline bool make_link(LinkKind kind, const std::string& target, const std::string& link) {
    std::error_code error;
    if (kind == LinkKind::Hard) {
        std::filesystem::create_hard_link(TempFolder::native(target), TempFolder::native(link),
                                          error);
    } else {
        std::filesystem::create_symlink(TempFolder::native(target), TempFolder::native(link),
                                        error);
    }
    return !error;
}

inline bool is_link(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_symlink(TempFolder::native(path), error);
}

// A file in a folder of its own, outside what a test writes: the target of
// the links it plants.
class FileElsewhere {
  public:
    FileElsewhere() { write_file(path_, kBytes); }
    const std::string& path() const { return path_; }
    // A name beside it that nothing has: the target of a dangling link.
    const std::string& missing() const { return missing_; }
    // Whether it still holds what it was made with, and nothing was made
    // under the missing name.
    bool untouched() const { return read_file(path_).bytes == kBytes && !file_exists(missing_); }

  private:
    static constexpr std::string_view kBytes = "outside";
    TempFolder folder_;
    std::string path_ = folder_.file("outside.txt");
    std::string missing_ = folder_.file("missing.txt");
};

// What a test plants at a name that the program writes: a second name of a
// file of the test's own, a symbolic link to it, or a symbolic link to a
// name beside it that nothing has (writing through that makes the file).
enum class Planted { HardLink, SymbolicLink, DanglingLink };

inline constexpr Planted kPlantedLinks[] = {Planted::HardLink, Planted::SymbolicLink,
                                            Planted::DanglingLink};

inline const char* planted_name(Planted planted) {
    switch (planted) {
        case Planted::HardLink:
            return "hard link";
        case Planted::SymbolicLink:
            return "symbolic link";
        case Planted::DanglingLink:
            return "dangling symbolic link";
        default:
            return "?";
    }
}

struct WrittenOverLink {
    Planted planted;
    std::string bytes;  // what the name held after the write
};

// Plants each link of `planted` at `name` in turn (in place of what had
// the name) and runs `write`, which writes the name: checks that nothing
// outside changed and that the name is no longer a link, and gives what it
// held after each write. A link this system does not make is left out
// (symbolic links need a right that Windows gives few accounts, and Wine
// makes none); a hard link, which the tests' temporary folders all take,
// must be made (a test whose folder is missing fails).
template <typename Write>
std::vector<WrittenOverLink> written_over_links(const std::string& name, const Write& write,
                                                std::span<const Planted> planted = kPlantedLinks) {
    std::vector<WrittenOverLink> written;
    for (const Planted link : planted) {
        SCOPED_TRACE(planted_name(link));
        const FileElsewhere outside;
        // Made beside the name and moved over it, so that a link that cannot
        // be made leaves the name as it was.
        const std::string beside = name + ".planted";
        const bool made =
            link == Planted::HardLink
                ? make_link(LinkKind::Hard, outside.path(), beside)
                : make_link(LinkKind::Symbolic,
                            link == Planted::SymbolicLink ? outside.path() : outside.missing(),
                            beside);
        if (!made) {
            EXPECT_NE(link, Planted::HardLink) << "no hard link could be made at " << name;
            continue;
        }
        EXPECT_TRUE(rename_file(beside, name));
        write();
        EXPECT_TRUE(outside.untouched());
        EXPECT_FALSE(is_link(name));
        written.push_back({link, read_file(name).bytes});
    }
    return written;
}

}  // namespace hdb::platform::testing
