// The Debian package made by CPack from the install rules: its files and what it depends on.
#include "run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

TEST(Package, HoldsTheInstalledTreeUnderUsrAndDependsOnRuntimesOnly) {
    if (!fs::exists("/usr/bin/dpkg-deb"))
        GTEST_SKIP() << "dpkg-deb is missing (Debian: dpkg), so no package can be made";
    // Into a folder of this test, so build/korvan_*.deb of scripts/package stays as it is.
    const auto made =
        spawntest::Run({"/usr/bin/cpack", "-G", "DEB", "--config", BUILD_DIR "/CPackConfig.cmake",
                        "-B", fs::absolute("out").string()});
    ASSERT_EQ(made.code, 0) << made.out << made.err;
    // An empty path means that no package was found. The name carries version and architecture and
    // is not known beforehand, so it is searched for by its extension.
    fs::path deb;
    for (const auto& entry : fs::directory_iterator("out"))
        if (entry.path().extension() == ".deb")
            deb = entry.path();
    ASSERT_FALSE(deb.empty()) << made.out;
    // The whole name must match: korvan_1.2_amd64.deb would pass, while a version of three
    // numbers, as in korvan_1.2.3_amd64.deb, would not.
    EXPECT_TRUE(
        std::regex_match(deb.filename().string(), std::regex(R"(korvan_\d+\.\d+_[a-z0-9]+\.deb)")))
        << deb;

    // The listing has one file per line with the path last. Searching with a space before and a
    // line end after the name finds exactly that path, not a longer one that begins or ends the
    // same way.
    const std::string list = spawntest::Run({"/usr/bin/dpkg-deb", "-c", deb.string()}).out;
    for (const char* file :
         {"./usr/bin/korvan", "./usr/bin/kormain", "./usr/bin/korbord", "./usr/bin/korjob",
          "./usr/lib/korvan/libwin16.so", "./usr/lib/korvan/libkorva2.so",
          "./usr/lib/korvan/libctl3d.so", "./usr/share/korvan/KORVA2.HLP",
          "./usr/share/korvan/dialogs/kormain/100.dlg", "./usr/share/korvan/strings/korbord.txt",
          "./usr/share/applications/korvan.desktop",
          "./usr/share/icons/hicolor/48x48/apps/korvan.png", "./usr/share/man/man1/korjob.1.gz",
          "./usr/share/metainfo/org.korvan.Korvan.metainfo.xml", "./usr/share/doc/korvan/copyright",
          "./usr/share/doc/korvan/changelog.gz"})
        EXPECT_NE(list.find(std::string(" ") + file + "\n"), std::string::npos) << file;
    // Nothing of the build: no tests, benchmarks or build tools.
    for (const char* stray : {"tests-bin", "bench", "iconpng", "CMakeLists.txt", "_test"})
        EXPECT_EQ(list.find(stray), std::string::npos) << stray;

    const std::string depends =
        spawntest::Run({"/usr/bin/dpkg-deb", "-f", deb.string(), "Depends"}).out;
    // Only the package name is looked for, because an entry may be followed by a version
    // condition.
    for (const char* needed :
         {"libqt6widgets6", "qt6-qpa-plugins", "qt6-translations-l10n", "fonts-ipafont-gothic",
          "fonts-ipafont-mincho"})
        EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
    // No development package may be needed to run the programs. One "-dev" anywhere in the field
    // is enough to fail.
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
}

} // namespace
