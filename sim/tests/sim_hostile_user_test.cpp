// The simulator against another local user: its control socket serves only the user
// who started it, and no path given to it writes through or removes what is there.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/other_user.h"
#include "testing/sim_process.h"

using namespace orvelix::testing;

namespace {

namespace fs = std::filesystem;

constexpr const char* kOk = R"({"ok":true})";

// The whole file as bytes; empty when it cannot be opened.
std::string contentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uses lstat, so a symlink's own mode is read rather than its target's. Only the permission bits
// are kept, and the result is 0 when the path is missing.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(AControlSocket, AnswersNoOtherUserEvenWhenItsModeWouldLetThemIn) {
  if (!OtherUser::available()) GTEST_SKIP() << "only root can play another user";
  ScopedUserState state;
  SharedFolder shared;
  const std::string path = shared.path() + "/control.sock";
  // A umask of 0 while the simulator starts, so the 0600 checked below is not the product of a
  // restrictive mask; the old mask is restored right after.
  const mode_t oldMask = umask(0);
  SimProcess sim({"--control", path});
  umask(oldMask);
  ASSERT_TRUE(sim.ok());
  EXPECT_EQ(modeOf(path), 0600u) << "private, whatever the umask";

  // Counts as answered when the state request, made through OtherUser::run, gets any non-empty
  // reply.
  auto otherUserIsAnswered = [&] { return OtherUser::run([&] { return !sim.control("state").empty(); }); };
  EXPECT_FALSE(otherUserIsAnswered());
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);  // a mode that slipped: the peer check still holds
  EXPECT_FALSE(otherUserIsAnswered());
  EXPECT_NE(sim.control("state").find(R"("ok":true)"), std::string::npos) << "we still are";
}

TEST(AControlPath, HoldingAnythingButASocketOfOursIsNeitherRemovedNorUsed) {
  if (!OtherUser::available()) GTEST_SKIP() << "only root can play another user";
  ScopedUserState state;
  SharedFolder shared;
  const std::string theirs = shared.path() + "/theirs";
  const std::string link = shared.path() + "/link";
  ASSERT_TRUE(OtherUser::run([&] {
    std::ofstream out(theirs);
    out << "their file";
    return static_cast<bool>(out);
  }));
  ASSERT_EQ(symlink(theirs.c_str(), link.c_str()), 0);
  // A file owned by the other user, a link to it, and the shared folder itself. Each must make
  // startup fail and must still exist afterwards; symlink_status checks the link itself, not its
  // target.
  for (const std::string& path : {theirs, link, shared.path()}) {
    SCOPED_TRACE(path);
    SimProcess sim({"--control", path});
    EXPECT_FALSE(sim.ok());
    EXPECT_TRUE(fs::exists(fs::symlink_status(path)));
  }
  EXPECT_EQ(contentOf(theirs), "their file");

  // A socket of ours that a killed simulator left behind is replaced.
  const std::string stale = state.root() + "/stale.sock";
  // Binding creates the socket file, and closing leaves it on disk with no listener, as a killed
  // simulator would.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  stale.copy(addr.sun_path, sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  SimProcess sim({"--control", stale});
  ASSERT_TRUE(sim.ok());
  EXPECT_EQ(sim.control("flash").find(R"({"ok":true)"), 0u);
}

TEST(ASavedImage, GoesOnlyIntoANewFileAndNeverThroughALink) {
  if (!OtherUser::available()) GTEST_SKIP() << "only root can play another user";
  ScopedUserState state;
  SharedFolder shared;
  const std::string precious = state.root() + "/precious";
  std::ofstream(precious) << "kept";
  const std::string planted = shared.path() + "/image.bin";
  // A link planted by the other user points at our file. Saving through it must fail and leave the
  // file as it was.
  ASSERT_TRUE(OtherUser::run([&] { return symlink(precious.c_str(), planted.c_str()) == 0; }));
  SimProcess sim;
  ASSERT_TRUE(sim.ok());
  for (const char* save : {"flash save ", "samba save "}) {
    SCOPED_TRACE(save);
    EXPECT_NE(sim.control(save + planted), kOk);
    EXPECT_NE(sim.control(save + precious), kOk) << "an existing file is not replaced";
    EXPECT_EQ(contentOf(precious), "kept");
    // The command's first five characters, flash or samba, name a file that does not exist yet. It
    // must be created with mode 0600.
    const std::string fresh = state.root() + "/" + std::string(save, 5) + ".bin";
    EXPECT_EQ(sim.control(save + fresh), kOk);
    EXPECT_EQ(modeOf(fresh), 0600u);
  }
}

}  // namespace
