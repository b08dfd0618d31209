/*
 * Tests passing a serial port descriptor between processes through HandleServer and
 * requestDuplicate. A duplicate must reach the same pty and carry the owner's time-outs. It must
 * be served only while a server lives, and only when the socket belongs to the named pid. A
 * request must fail when the owner's descriptor is gone. A request to a stopped owner with a full
 * backlog must end instead of hanging.
 */
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/handle_server.h"
#include "platform/serial.h"
#include "platform/tests/io_pty.h"
#include "testing/testing.h"

using namespace orvelix::platform;
using orvelix::testing::ChildProcess;
using orvelix::testing::Pty;
using orvelix::testing::ScopedUserState;
using orvelix::testing::testBinPath;

namespace {

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

TEST(APortDuplicate, WrittenInAnUnrelatedProcessReachesTheSameDevice) {
  ScopedUserState state;
  Pty pty;
  ASSERT_TRUE(pty.ok());
  // The test continues only after the owner prints "serving", so the client's request cannot come
  // before the server exists.
  ChildProcess owner({testBinPath("io_port_owner"), pty.slavePath()}, true);
  std::string line;
  ASSERT_TRUE(owner.readLine(line));
  ASSERT_EQ(line, "serving");

  // A sibling of the owner, not its child.
  ChildProcess client({testBinPath("io_port_client"), std::to_string(owner.pid()), "!from client#"},
                      true);
  ASSERT_TRUE(client.readLine(line));
  // The five numbers follow the order of the Timeouts fields, readInterval first. They show that
  // the owner's time-outs arrived with the duplicate.
  EXPECT_EQ(line, "timeouts 20 4 100 2 50");
  EXPECT_EQ(pty.receive(13), "!from client#");
  EXPECT_EQ(client.wait(), 0);

  // The client closed its duplicate; the owner's port works on.
  ASSERT_TRUE(pty.send("!ping#"));
  // An answer after the client closed its copy shows that closing a duplicate left the owner's
  // descriptor working.
  EXPECT_EQ(pty.receive(5), "!ack#");
}

TEST(APortDuplicate, IsServedOnlyWhileTheServerLives) {
  ScopedUserState state;
  Pty pty;
  ASSERT_TRUE(pty.ok());
  int fd = serial::openPort(pty.slavePath(), true);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(serial::setTimeouts(fd, {20, 4, 100, 2, 50}));
  const std::string path = handleSocketPath(getpid());
  // A plain file lying at the socket path, not a listening socket, must read as unreachable rather
  // than succeed or block.
  std::ofstream(path) << "left behind by a process that had our pid";
  int dup = -1;
  ASSERT_EQ(requestDuplicate(getpid(), dup), DuplicateStatus::OwnerUnreachable);
  {
    HandleServer server(fd);
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(requestDuplicate(getpid(), dup), DuplicateStatus::Ok);
    // The duplicate is a different descriptor number for the same open port, so closing it below
    // leaves fd usable.
    EXPECT_NE(dup, fd);
    EXPECT_EQ(serial::getTimeouts(dup).readTotalConstant, 100u);
    EXPECT_EQ(serial::getTimeouts(dup).writeTotalConstant, 50u);
    // The duplicate must be close-on-exec, like the port that openPort opens with O_CLOEXEC.
    EXPECT_NE(fcntl(dup, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(serial::writePort(dup, "!dup#", 5), 5);
    EXPECT_EQ(pty.receive(5), "!dup#");
    serial::closePort(dup);
    EXPECT_EQ(serial::writePort(fd, "!own#", 5), 5);
    EXPECT_EQ(pty.receive(5), "!own#");
  }
  // Once the server is destroyed its socket path is gone, including the stale file written above,
  // and requests are unreachable again.
  EXPECT_FALSE(exists(path));
  EXPECT_EQ(requestDuplicate(getpid(), dup), DuplicateStatus::OwnerUnreachable);
  serial::closePort(fd);
}

TEST(APortDuplicate, IsRefusedFromAnythingButTheOwner) {
  ScopedUserState state;
  int dup = -1;
  // Pids 0 and -1 name no owner and are rejected.
  EXPECT_EQ(requestDuplicate(0, dup), DuplicateStatus::OwnerUnreachable);
  EXPECT_EQ(requestDuplicate(-1, dup), DuplicateStatus::OwnerUnreachable);

  // A socket under another pid's name, served by us: not that pid's port.
  const pid_t otherPid = getpid() + 1;
  int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = handleSocketPath(otherPid);
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(sock, 1), 0);
  // The listener here belongs to this process, not to otherPid, so the request must refuse it.
  EXPECT_EQ(requestDuplicate(otherPid, dup), DuplicateStatus::OwnerUnreachable);
  close(sock);
}

TEST(APortDuplicate, FailsWhenTheOwnersPortIsGone) {
  ScopedUserState state;
  // The server is handed a descriptor that is not open, so a request reaches it but the
  // duplication itself fails.
  HandleServer server(1 << 30);  // a descriptor number beyond any open file
  ASSERT_TRUE(server.ok());
  int dup = -1;
  EXPECT_EQ(requestDuplicate(getpid(), dup), DuplicateStatus::DuplicationFailed);
  EXPECT_FALSE(HandleServer(-1).ok());
}

TEST(APortDuplicate, IsGivenUpWhenTheOwnerStoppedWithAFullBacklog) {
  ScopedUserState state;
  Pty pty;
  ASSERT_TRUE(pty.ok());
  ChildProcess owner({testBinPath("io_port_owner"), pty.slavePath()}, true);
  std::string line;
  ASSERT_TRUE(owner.readLine(line));
  ASSERT_EQ(line, "serving");
  owner.signal(SIGSTOP);
  // The signal lands a little later: until the owner really stands still its server
  // thread may still accept, leaving room in the backlog for the request below.
  ASSERT_TRUE(orvelix::testing::waitUntil([&] {
    std::ifstream stat("/proc/" + std::to_string(owner.pid()) + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    return state == "T";
  }));

  // Connections nobody accepts, until the owner's backlog takes no more.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  handleSocketPath(owner.pid()).copy(addr.sun_path, sizeof addr.sun_path - 1);
  std::vector<int> waiting;
  // The 1000 cap bounds the loop. A non-blocking connect fails once the stopped owner's listen
  // backlog is full, which ends it early.
  while (waiting.size() < 1000) {
    const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(sock);
      break;
    }
    waiting.push_back(sock);
  }

  // Asked in a child, so that a request that hangs fails this test instead of stalling it.
  const pid_t asker = fork();
  if (asker == 0) {
    int dup = -1;
    // The child's exit code carries the verdict: 0 only for OwnerUnreachable.
    _exit(requestDuplicate(owner.pid(), dup) == DuplicateStatus::OwnerUnreachable ? 0 : 1);
  }
  int status = -1;
  const bool answered = orvelix::testing::waitUntil(
      [&] { return waitpid(asker, &status, WNOHANG) == asker; }, std::chrono::seconds(15));
  if (!answered) {
    kill(asker, SIGKILL);
    waitpid(asker, nullptr, 0);
  }
  EXPECT_TRUE(answered) << "the request waited for ever";
  EXPECT_TRUE(answered && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Closing the queued connections and sending SIGCONT return the owner to running before its
  // ChildProcess goes out of scope.
  for (int sock : waiting) close(sock);
  owner.signal(SIGCONT);
}
