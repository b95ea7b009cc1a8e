// Instances: another process of the same program file on the same desktop is seen, a dead one
// is not.
#include "../../win16/kernel/kernel_private.h"
#include "gmem_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Runs one peer program several times and checks the previous-instance value each process prints
// as its first line: nonzero while another live process of the same program file runs on the same
// desktop, zero otherwise. Earlier peers stay alive while later ones start, so the lifetime of
// each Process object is part of the setup. A peer still running when its object goes out of scope
// is killed by the destructor.
const std::string kPeer = std::string(PEER_DIR) + "/gmem_instance_peer";

// Starts a peer instance and returns the previous-instance value it was given.
unsigned Start(gmem::Process& peer) {
    // A peer that could not start yields an empty line, on which stoul throws and fails the test.
    return static_cast<unsigned>(std::stoul(peer.ReadLine()));
}

TEST(Instances, OnlyLiveProcessesOfTheProgramCount) {
    gmem::Process first({kPeer});
    EXPECT_EQ(Start(first), 0u);
    gmem::Process second({kPeer});
    EXPECT_NE(Start(second), 0u);
    first.Kill();
    {
        gmem::Process third({kPeer}); // the second still runs
        EXPECT_NE(Start(third), 0u);
        EXPECT_EQ(third.Finish(), 0);
    }
    second.Kill();
    // Both earlier peers were killed without a chance to clean up, so a zero here means their
    // deaths were noticed from outside.
    gmem::Process fourth({kPeer});
    EXPECT_EQ(Start(fourth), 0u);
    EXPECT_EQ(fourth.Finish(), 0);
}

TEST(Instances, AnotherDesktopDoesNotSeeTheInstance) {
    gmem::Process first({kPeer});
    ASSERT_EQ(Start(first), 0u);
    const std::string other = std::filesystem::current_path().string() + "/other-desktop";
    // The variable is set in the forked child only, so this process and the first peer keep their
    // desktop.
    gmem::Process elsewhere({kPeer}, {"KORVAN_DESKTOP=" + other});
    EXPECT_EQ(Start(elsewhere), 0u);
}

TEST(Instances, SlotBelongsToTheProgramFileWhateverItsPath) {
    const std::string program = std::filesystem::current_path().string() + "/program";
    const std::string link = std::filesystem::current_path().string() + "/link-to-program";
    const std::string otherProgram = std::filesystem::current_path().string() + "/other";
    // Both copies hold the same bytes but are separate files. copy_file throws if its target
    // exists, so the current directory must not hold them yet.
    std::filesystem::copy_file(kPeer, program);
    std::filesystem::copy_file(kPeer, otherProgram);
    std::filesystem::create_symlink(program, link);
    gmem::Process holder({kPeer, program});
    ASSERT_EQ(Start(holder), 0u);
    struct Case {
        std::string path;
        bool seen;
    };
    for (const Case& c : {Case{program, true}, Case{link, true}, Case{otherProgram, false}}) {
        gmem::Process claimer({kPeer, c.path});
        EXPECT_EQ(Start(claimer) != 0, c.seen) << c.path;
        EXPECT_EQ(claimer.Finish(), 0);
    }
}

} // namespace
