#include "ivrel/platform/process.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "descriptor.h"
#include "process_common.h"

extern char** environ;

namespace platform {

std::string_view signal_name(std::uint32_t signal) noexcept {
  switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGQUIT: return "SIGQUIT";
    case SIGILL: return "SIGILL";
    case SIGTRAP: return "SIGTRAP";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGKILL: return "SIGKILL";
    case SIGUSR1: return "SIGUSR1";
    case SIGSEGV: return "SIGSEGV";
    case SIGUSR2: return "SIGUSR2";
    case SIGPIPE: return "SIGPIPE";
    case SIGALRM: return "SIGALRM";
    case SIGTERM: return "SIGTERM";
    case SIGXCPU: return "SIGXCPU";
    case SIGXFSZ: return "SIGXFSZ";
    case SIGSYS: return "SIGSYS";
    default: return {};
  }
}

bool ended_by_abort(const ExitStatus& status) noexcept {
  return status.kind == ExitStatus::Kind::signal && status.code == SIGABRT;
}

void forgo_core_dumps() noexcept {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

namespace {

// How long the pipes are still read once the child has ended and whatever it left running was ended too: only
// a process that left the child's group can still hold them open.
constexpr std::chrono::seconds leftover_grace{1};

// The process groups of the children running now. A terminating signal's handler, which can reach no object,
// ends them before the parent goes, so this table is static; slots are claimed and freed with atomics, which
// the handler may read. A child that finds no free slot runs unlisted.
constexpr std::size_t group_slots = 256;
std::array<std::atomic<pid_t>, group_slots> live_groups{};
constexpr std::array terminating_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void end_children_then_die(int signal) {
  for (const std::atomic<pid_t>& slot : live_groups) {
    if (const pid_t group = slot.load(); group > 0) {
      ::kill(-group, SIGKILL);
    }
  }
  // SA_RESETHAND put the default action back: once this returns, the signal ends the parent as it would have.
  ::raise(signal);
}

// Which of them have the handler below, for a copy of the process to put the default back.
std::array<std::atomic<bool>, terminating_signals.size()> terminating_signals_taken{};

// Only where the program left the default action: an ignored signal stays ignored, a handler of its own stays.
void install_signal_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (std::size_t i = 0; i < terminating_signals.size(); ++i) {
      const int signal = terminating_signals[i];
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
          (current.sa_flags & SA_SIGINFO) != 0) {
        continue;
      }
      struct sigaction action {};
      action.sa_handler = end_children_then_die;
      sigemptyset(&action.sa_mask);
      action.sa_flags = static_cast<int>(SA_RESETHAND);
      terminating_signals_taken[i].store(::sigaction(signal, &action, nullptr) == 0);
    }
  });
}

std::atomic<pid_t>* list_group(pid_t group) {
  for (std::atomic<pid_t>& slot : live_groups) {
    pid_t expected = 0;
    if (slot.compare_exchange_strong(expected, group)) {
      return &slot;
    }
  }
  return nullptr;
}

// The terminating signals held back while a child is started and listed, so that none comes in between.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : terminating_signals) {
      sigaddset(&held, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~HeldSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_{};
};

// The environment of the parent, with the role setting replaced.
std::vector<std::string> child_environment(const std::string& variable, const std::string& value) {
  std::vector<std::string> settings;
  const std::string prefix = variable + "=";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) {
      settings.emplace_back(*entry);
    }
  }
  settings.push_back(prefix + value);
  return settings;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// The child's descriptors: 0 the null device, 1 the output pipe, 2 the error pipe (the output pipe again unless
// standard error was asked for apart), 3 the record pipe; nothing else.
constexpr int record_descriptor = 3;

class SpawnSettings {
 public:
  SpawnSettings(int output, int error_output, int record) {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions_, output, 1);
    ::posix_spawn_file_actions_adddup2(&actions_, error_output, 2);
    ::posix_spawn_file_actions_adddup2(&actions_, record, record_descriptor);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors the program opened without close-on-exec, its own or a library's.
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, record_descriptor + 1);
#endif
    ::posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setpgroup(&attributes_, 0);
    ::posix_spawnattr_setflags(&attributes_,
                               POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSettings() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  [[nodiscard]] const posix_spawn_file_actions_t* actions() const { return &actions_; }
  [[nodiscard]] const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
};

// A descriptor that becomes readable when the child ends, where the kernel has them (Linux 5.3 and later).
Descriptor exit_descriptor(pid_t child) {
#ifdef SYS_pidfd_open
  return Descriptor{static_cast<int>(::syscall(SYS_pidfd_open, child, 0))};
#else
  (void)child;
  return Descriptor{};
#endif
}

// True once the child has ended; it is left unreaped, so that its process group cannot be taken over.
bool has_ended(pid_t child) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) {
      return true;  // nothing left to wait for
    }
  }
  return info.si_pid == child;
}

ExitStatus reap(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    return ExitStatus{ExitStatus::Kind::signal, static_cast<std::uint32_t>(WTERMSIG(status))};
  }
  return ExitStatus{ExitStatus::Kind::exited, static_cast<std::uint32_t>(WEXITSTATUS(status))};
}

// What a read found; `nothing` only where the descriptor never blocks.
enum class ReadNow { some, nothing, end };

ReadNow read_now(int fd, std::string& into) {
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
      return ReadNow::some;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? ReadNow::nothing : ReadNow::end;
  }
}

// Reads what is there, waiting for it; false at the end of the pipe.
bool read_some(int fd, std::string& into) { return read_now(fd, into) == ReadNow::some; }

int milliseconds_until(std::chrono::steady_clock::time_point when) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Starts a child through `start`, which gets the write ends of its output, error and record pipes (the error
// pipe is the output pipe unless `separate_error`) and returns its process number, or a negated error number;
// then collects what it writes until it ends.
std::optional<ChildRun> run_started(const std::function<pid_t(int output, int error_output, int record)>& start,
                                    bool separate_error,
                                    std::optional<std::chrono::steady_clock::time_point> deadline,
                                    std::error_code& error);

}  // namespace

namespace {

// Starts the program of `spec` with `output`, `error_output` and `record` as its descriptors; its process number,
// or a negated error number.
pid_t spawn_child(const ChildSpec& spec, int output, int error_output, int record) {
  std::vector<std::string> arguments = spec.arguments;
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<std::string> settings =
      child_environment(spec.role_variable, std::to_string(record_descriptor) + ":" + spec.role_value);
  std::vector<char*> envp = pointers_to(settings);
  const SpawnSettings spawn{output, error_output, record};
  pid_t child = 0;
  const int failed =
      ::posix_spawn(&child, spec.program.c_str(), spawn.actions(), spawn.attributes(), argv.data(), envp.data());
  return failed == 0 ? child : -failed;
}

// Sends all of `text`; false once the other end is gone.
bool send_all(int socket, std::string_view text) {
  while (!text.empty()) {
    const ssize_t sent = ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) {
      continue;
    }
    if (sent <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

}  // namespace

std::optional<ChildRun> run_child(const ChildSpec& spec,
                                  std::optional<std::chrono::steady_clock::time_point> deadline,
                                  std::error_code& error) {
  return run_started(
      [&](int output, int error_output, int record) { return spawn_child(spec, output, error_output, record); },
      spec.separate_error, deadline, error);
}

namespace {

// Collects a started child's output, error output (where `error_read` is open) and record until it ends, killing
// it at `deadline`, and whatever it started with it; then reaps it.
ChildRun supervise(pid_t child, std::atomic<pid_t>* listed, Descriptor& output_read, Descriptor& error_read,
                   Descriptor& record_read, std::optional<std::chrono::steady_clock::time_point> deadline,
                   std::error_code& error) {
  const Descriptor exited = exit_descriptor(child);
  ChildRun run;
  bool ended = false;
  std::optional<std::chrono::steady_clock::time_point> give_up;
  while (true) {
    if (!ended && has_ended(child)) {
      ended = true;
      // Whatever it started and left running goes with it.
      ::kill(-child, SIGKILL);
      give_up = std::chrono::steady_clock::now() + leftover_grace;
    }
    if (!ended && deadline && std::chrono::steady_clock::now() >= *deadline && !run.killed) {
      ::kill(-child, SIGKILL);
      run.killed = true;
      continue;
    }
    const bool reading = output_read.open() || error_read.open() || record_read.open();
    if (ended && (!reading || std::chrono::steady_clock::now() >= *give_up)) {
      break;
    }
    // Woken by output, by the end of a pipe, by the child's end (where the kernel can tell it), or in time to
    // look again: for the deadline, the grace, or the child's end where nothing else would tell it.
    int timeout = -1;
    if (ended) {
      timeout = milliseconds_until(*give_up);
    } else if (!exited.open()) {
      timeout = 10;
    }
    if (!ended && deadline && !run.killed) {
      timeout = timeout < 0 ? milliseconds_until(*deadline) : std::min(timeout, milliseconds_until(*deadline));
    }
    // A pipe closed, or never made, is -1, which poll passes over.
    std::array<pollfd, 4> watched{
        pollfd{output_read.get(), POLLIN, 0},
        pollfd{error_read.get(), POLLIN, 0},
        pollfd{record_read.get(), POLLIN, 0},
        pollfd{ended ? -1 : exited.get(), POLLIN, 0},
    };
    if (::poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR) {
      error = last_system_error();
      ::kill(-child, SIGKILL);
      break;
    }
    if (watched[0].revents != 0 && !read_some(output_read.get(), run.output)) {
      output_read.reset();
    }
    if (watched[1].revents != 0 && !read_some(error_read.get(), run.error_output)) {
      error_read.reset();
    }
    if (watched[2].revents != 0 && !read_some(record_read.get(), run.record)) {
      record_read.reset();
    }
  }
  if (listed != nullptr) {
    listed->store(0);
  }
  run.status = reap(child);
  return run;
}

std::optional<ChildRun> run_started(const std::function<pid_t(int output, int error_output, int record)>& start,
                                    bool separate_error,
                                    std::optional<std::chrono::steady_clock::time_point> deadline,
                                    std::error_code& error) {
  install_signal_handlers();
  Descriptor output_read;
  Descriptor output_write;
  Descriptor error_read;
  Descriptor error_write;
  Descriptor record_read;
  Descriptor record_write;
  if (!make_pipe(output_read, output_write, error) || !make_pipe(record_read, record_write, error) ||
      (separate_error && !make_pipe(error_read, error_write, error))) {
    return std::nullopt;
  }
  pid_t child = 0;
  std::atomic<pid_t>* listed = nullptr;
  {
    // No terminating signal between the start and the listing: its handler would miss the child.
    const HeldSignals held;
    child = start(output_write.get(), separate_error ? error_write.get() : output_write.get(), record_write.get());
    if (child <= 0) {
      error = std::error_code{-child, std::generic_category()};
      return std::nullopt;
    }
    listed = list_group(child);
  }
  output_write.reset();
  error_write.reset();
  record_write.reset();
  return supervise(child, listed, output_read, error_read, record_read, deadline, error);
}

}  // namespace

#ifdef PLATFORM_FORK_SERVER

namespace {

// Counted by the kernel's list of the process's threads.
bool single_threaded() {
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) {
    return false;
  }
  int count = 0;
  while (const dirent* entry = ::readdir(tasks)) {
    count += entry->d_name[0] != '.' ? 1 : 0;
  }
  ::closedir(tasks);
  return count == 1;
}

// In the copy made for a child: the descriptors, signal mask and group a started program would have, then the
// body. Signal actions stay as the program set them, which a started program would have set again by then, but
// for the handlers that end the children, which are this process's alone.
[[noreturn]] void become_child(int output, int error_output, int record, std::string value,
                               const ForkServer::Body& body) {
  ::setpgid(0, 0);
  for (std::size_t i = 0; i < terminating_signals.size(); ++i) {
    if (terminating_signals_taken[i].load()) {
      struct sigaction action {};
      action.sa_handler = SIG_DFL;
      sigemptyset(&action.sa_mask);
      ::sigaction(terminating_signals[i], &action, nullptr);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // 0 to 2 are open in the server, so no received descriptor is below 3; one may be 3 itself, which is why the
  // record comes last.
  ::dup2(null, 0);
  ::dup2(output, 1);
  ::dup2(error_output, 2);
  ::dup2(record, record_descriptor);
  // Programs the check starts do not get the channel.
  ::fcntl(record_descriptor, F_SETFD, FD_CLOEXEC);
  ::closefrom(record_descriptor + 1);
  std::exit(body(ChildRole{record_descriptor, std::move(value)}));
}

// The server: for each request (a role value, with the child's output, error and record pipes, the first two the
// same pipe unless standard error was asked for apart), a copy of itself whose parent is the server's, this
// process; it answers with the copy's process number, or a negated error number.
[[noreturn]] void serve(int socket, const ForkServer::Body& body) {
  std::string value(65536, '\0');
  while (true) {
    iovec part{value.data(), value.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      ::_exit(0);
    }
    int pipes[3] = {-1, -1, -1};
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    if (header != nullptr && header->cmsg_type == SCM_RIGHTS && header->cmsg_len == CMSG_LEN(sizeof pipes)) {
      std::memcpy(pipes, CMSG_DATA(header), sizeof pipes);
    }
    int reply = -EPROTO;
    if (pipes[0] >= 0 && pipes[1] >= 0 && pipes[2] >= 0 && (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0) {
      const auto child = static_cast<pid_t>(::syscall(SYS_clone, CLONE_PARENT | SIGCHLD, 0, 0, 0, 0));
      if (child == 0) {
        become_child(pipes[0], pipes[1], pipes[2], value.substr(0, static_cast<std::size_t>(got)), body);
      }
      reply = child > 0 ? child : -errno;
    }
    for (const int pipe : pipes) {
      if (pipe >= 0) {
        ::close(pipe);
      }
    }
    while (::send(socket, &reply, sizeof reply, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace

class ForkServer::Impl {
 public:
  Impl(pid_t server, Descriptor socket) : server_{server}, socket_{std::move(socket)} {}
  ~Impl() {
    socket_.reset();
    while (::waitpid(server_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The child's process number, or the error number. The three descriptors go even where the first two are one,
  // so that the server reads every request alike.
  pid_t request(std::string_view value, int output, int error_output, int record) {
    const std::lock_guard lock{mutex_};
    iovec part{const_cast<char*>(value.data()), value.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))]{};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(3 * sizeof(int));
    const int pipes[3] = {output, error_output, record};
    std::memcpy(CMSG_DATA(header), pipes, sizeof pipes);
    ssize_t sent = 0;
    while ((sent = ::sendmsg(socket_.get(), &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    int reply = 0;
    ssize_t got = 0;
    if (sent >= 0) {
      while ((got = ::recv(socket_.get(), &reply, sizeof reply, 0)) < 0 && errno == EINTR) {
      }
    }
    if (sent < 0 || got < 0) {
      return -errno;
    }
    return got == sizeof reply ? reply : -EPIPE;
  }

 private:
  pid_t server_;
  Descriptor socket_;
  std::mutex mutex_;
};

std::unique_ptr<ForkServer> ForkServer::start(Body body) {
  int ends[2];
  if (!single_threaded() || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    return nullptr;
  }
  Descriptor mine{ends[0]};
  Descriptor theirs{ends[1]};
  // Nothing buffered is to be written twice.
  std::fflush(nullptr);
  const pid_t server = ::fork();
  if (server < 0) {
    return nullptr;
  }
  if (server == 0) {
    mine.reset();
    serve(theirs.get(), body);
  }
  return std::unique_ptr<ForkServer>{new ForkServer{std::make_unique<Impl>(server, std::move(mine))}};
}

std::optional<ChildRun> ForkServer::run(std::string_view role_value,
                                        std::optional<std::chrono::steady_clock::time_point> deadline,
                                        std::error_code& error, bool separate_error) {
  return run_started(
      [&](int output, int error_output, int record) {
        const pid_t child = impl_->request(role_value, output, error_output, record);
        if (child > 0) {
          // Its own group from the start, whichever of the two gets there first.
          ::setpgid(child, child);
        }
        return child;
      },
      separate_error, deadline, error);
}

ForkServer::ForkServer(std::unique_ptr<Impl> impl) : impl_{std::move(impl)} {}
ForkServer::~ForkServer() = default;

#endif

std::optional<ChildRole> take_child_role(const char* role_variable) {
  const char* setting = std::getenv(role_variable);
  if (setting == nullptr) {
    return std::nullopt;
  }
  std::optional<ChildRole> role = process_detail::parse_role(setting);
  ::unsetenv(role_variable);
  if (role) {
    // Programs the check starts do not get the channel.
    ::fcntl(static_cast<int>(role->channel), F_SETFD, FD_CLOEXEC);
  }
  return role;
}

bool write_record(std::intptr_t channel, std::string_view record) {
  const int fd = static_cast<int>(channel);
  const bool complete = write_all(fd, record);
  return ::close(fd) == 0 && complete;
}

namespace {

// The first byte of an answer on the channel: whether the worker wrote its boundary before it.
constexpr char bounded_answer = 'b';
constexpr char unbounded_answer = 'u';

// Unguessable by the output of anything the worker runs, so that none is taken for the end of a request's.
std::string new_boundary() {
  std::uint64_t parts[2] = {0, 0};
  try {
    std::random_device source;
    for (std::uint64_t& part : parts) {
      part = (std::uint64_t{source()} << 32) ^ source();
    }
  } catch (const std::exception&) {
    // No source of its own: what differs between two workers, at least.
    parts[0] = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    parts[1] = static_cast<std::uint64_t>(::getpid()) << 32 ^ reinterpret_cast<std::uintptr_t>(&parts);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string boundary{"\x1f" "worker boundary "};
  for (std::uint64_t part : parts) {
    for (int shift = 60; shift >= 0; shift -= 4) {
      boundary += digits[(part >> shift) & 0xf];
    }
  }
  boundary += '\x1f';
  return boundary;
}

}  // namespace

class Worker::Impl {
 public:
  Impl(pid_t child, std::atomic<pid_t>* listed, Descriptor output, Descriptor channel, std::string boundary)
      : child_{child},
        listed_{listed},
        output_{std::move(output)},
        channel_{std::move(channel)},
        exited_{exit_descriptor(child)},
        boundary_{std::move(boundary)} {
    // Only this process's ends: a read finds what is there and returns.
    for (const Descriptor* own : {&output_, &channel_}) {
      ::fcntl(own->get(), F_SETFL, ::fcntl(own->get(), F_GETFL) | O_NONBLOCK);
    }
    unsent_ = framed(boundary_);
  }
  ~Impl() { end(); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  bool send(std::string_view request) {
    unsent_ += framed(request);
    return !ended_;
  }

  Worker::Answer next(std::optional<std::chrono::steady_clock::time_point> deadline) {
    Worker::Answer answer;
    // The channel's end alone is not the worker's: the status is what tells a crash from an exit.
    std::optional<std::chrono::steady_clock::time_point> give_up;
    bool exit_seen = false;
    while (!ended_) {
      send_unsent();
      if (take_answer(answer)) {
        return answer;
      }
      const auto now = std::chrono::steady_clock::now();
      if (deadline && now >= *deadline) {
        answer.killed = true;
      }
      if (!channel_.open() && !give_up) {
        give_up = now + leftover_grace;
      }
      if (exited_.open() ? exit_seen : has_ended(child_)) {
        // What it said before it ended is in the channel by now.
        drain(channel_, received_);
        if (take_answer(answer)) {
          return answer;
        }
        break;
      }
      if (answer.killed || malformed_ || (give_up && now >= *give_up)) {
        break;
      }
      int timeout = exited_.open() && !give_up ? -1 : 10;
      if (deadline) {
        timeout = timeout < 0 ? milliseconds_until(*deadline) : std::min(timeout, milliseconds_until(*deadline));
      }
      const short sending = unsent_.empty() ? 0 : POLLOUT;
      std::array<pollfd, 3> watched{
          pollfd{output_.get(), POLLIN, 0},
          pollfd{channel_.get(), static_cast<short>(POLLIN | sending), 0},
          pollfd{exited_.get(), POLLIN, 0},
      };
      if (::poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR) {
        break;
      }
      if (watched[0].revents != 0) {
        drain(output_, output_buffer_);
      }
      if ((watched[1].revents & ~POLLOUT) != 0) {
        drain(channel_, received_);
      }
      exit_seen = watched[2].revents != 0;
    }
    answer.output = std::exchange(output_buffer_, {});
    answer.status = end_collecting(answer.output);
    return answer;
  }

  ExitStatus end() {
    std::string ignored;
    return end_collecting(ignored);
  }

 private:
  // The answer to the oldest request, with what was written before it, once it is here.
  bool take_answer(Worker::Answer& answer) {
    std::string message;
    const Framing framing = take_message(received_, message);
    if (framing == Framing::incomplete) {
      return false;
    }
    if (framing == Framing::malformed || message.empty() ||
        (message.front() != bounded_answer && message.front() != unbounded_answer)) {
      malformed_ = true;
      return false;
    }
    // The boundary was written before the answer was sent, so it is in the pipe by now; where it is not, the
    // worker's standard output no longer leads there, and all the pipe holds is taken.
    std::optional<std::string> before;
    if (message.front() == bounded_answer) {
      while (!(before = take_before(output_buffer_, boundary_)) && output_.open() &&
             read_now(output_.get(), output_buffer_) == ReadNow::some) {
      }
    } else {
      drain(output_, output_buffer_);
    }
    answer.output = before ? std::move(*before) : std::exchange(output_buffer_, {});
    answer.record = message.substr(1);
    return true;
  }

  // Sends what the channel takes of the requests not yet sent; the rest waits for room.
  void send_unsent() {
    while (!unsent_.empty() && channel_.open()) {
      const ssize_t sent = ::send(channel_.get(), unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) {
        continue;
      }
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return;
      }
      if (sent <= 0) {
        // Gone: what it said before is still to be read, and its end tells the rest.
        unsent_.clear();
        return;
      }
      unsent_.erase(0, static_cast<std::size_t>(sent));
    }
  }

  // Reads all `from` holds now; closes it at its end.
  static void drain(Descriptor& from, std::string& into) {
    while (from.open()) {
      const ReadNow got = read_now(from.get(), into);
      if (got == ReadNow::end) {
        from.reset();
      }
      if (got != ReadNow::some) {
        return;
      }
    }
  }

  // Ends the worker and whatever it started, takes in what they wrote meanwhile, and reaps it.
  ExitStatus end_collecting(std::string& output) {
    if (ended_) {
      return status_;
    }
    ended_ = true;
    ::kill(-child_, SIGKILL);
    const auto give_up = std::chrono::steady_clock::now() + leftover_grace;
    while (output_.open() && std::chrono::steady_clock::now() < give_up) {
      pollfd watched{output_.get(), POLLIN, 0};
      const int ready = ::poll(&watched, 1, milliseconds_until(give_up));
      if (ready < 0 && errno == EINTR) {
        continue;
      }
      if (ready <= 0) {
        break;
      }
      drain(output_, output);
    }
    channel_.reset();
    output_.reset();
    status_ = reap(child_);
    if (listed_ != nullptr) {
      listed_->store(0);
    }
    return status_;
  }

  pid_t child_;
  std::atomic<pid_t>* listed_;
  Descriptor output_;
  Descriptor channel_;
  Descriptor exited_;
  const std::string boundary_;
  // Requests (the boundary first) not yet on the channel: they go out together when an answer is waited for.
  std::string unsent_;
  // Read and not yet taken: from the channel, and from the output pipe.
  std::string received_;
  std::string output_buffer_;
  bool malformed_ = false;
  bool ended_ = false;
  ExitStatus status_{};
};

Worker::Worker(std::unique_ptr<Impl> impl) : impl_{std::move(impl)} {}
Worker::~Worker() = default;

std::unique_ptr<Worker> Worker::start(const ChildSpec& spec, ForkServer* server, std::error_code& error) {
  install_signal_handlers();
  Descriptor output_read;
  Descriptor output_write;
  if (!make_pipe(output_read, output_write, error)) {
    return nullptr;
  }
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error = last_system_error();
    return nullptr;
  }
  Descriptor mine;
  Descriptor theirs;
  if (!take_pair(ends, mine, theirs, error)) {
    return nullptr;
  }
  pid_t child = 0;
  std::atomic<pid_t>* listed = nullptr;
  {
    // No terminating signal between the start and the listing: its handler would miss the child.
    const HeldSignals held;
#ifdef PLATFORM_FORK_SERVER
    if (server != nullptr) {
      child = server->impl_->request(spec.role_value, output_write.get(), output_write.get(), theirs.get());
      if (child > 0) {
        ::setpgid(child, child);
      }
    }
#endif
    if (server == nullptr) {
      child = spawn_child(spec, output_write.get(), output_write.get(), theirs.get());
    }
    if (child <= 0) {
      error = std::error_code{child < 0 ? -child : ENOSYS, std::generic_category()};
      return nullptr;
    }
    listed = list_group(child);
  }
  return std::unique_ptr<Worker>{new Worker{
      std::make_unique<Impl>(child, listed, std::move(output_read), std::move(mine), new_boundary())}};
}

bool Worker::send(std::string_view request) { return impl_->send(request); }

Worker::Answer Worker::next(std::optional<std::chrono::steady_clock::time_point> deadline) {
  return impl_->next(deadline);
}

ExitStatus Worker::end() { return impl_->end(); }

std::optional<std::string> WorkerSide::next_request() {
  std::string message;
  char buffer[4096];
  while (true) {
    switch (take_message(received_, message)) {
      case Framing::complete:
        if (!boundary_) {
          boundary_ = std::move(message);
          continue;
        }
        return message;
      case Framing::malformed:
        return std::nullopt;
      case Framing::incomplete:
        break;
    }
    const ssize_t got = ::read(static_cast<int>(channel_), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return std::nullopt;
    }
    received_.append(buffer, static_cast<std::size_t>(got));
  }
}

bool WorkerSide::answer(std::string_view record) {
  // Short enough to reach the pipe whole, never cut by another writer's bytes.
  const bool bounded = boundary_ && !boundary_->empty() && write_all(STDOUT_FILENO, *boundary_);
  std::string message(1, bounded ? bounded_answer : unbounded_answer);
  message += record;
  return send_all(static_cast<int>(channel_), framed(message));
}

std::string own_executable(std::string_view fallback) {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length > 0 && static_cast<std::size_t>(length) < path.size()) {
    return std::string{path.data(), static_cast<std::size_t>(length)};
  }
  return std::string{fallback};
}

}  // namespace platform
