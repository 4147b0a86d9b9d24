// Handlers run when the process ends by `exit` or `quick_exit`, as far as each C library runs them.
#pragma once

namespace platform {

/// Registers handlers that the C library runs when the process ends by `exit` (or by returning from `main`) and by
/// `quick_exit`, `count` times each. `exit` calls `with_status` with the status it was given where the C library
/// tells it (glibc), and `without_status` elsewhere, or when `with_status` is null; `quick_exit` calls
/// `without_status`, where the C runtime runs handlers for it (see `quick_exit_hooked`).
///
/// Each registration runs once, the last registered first. A handler that does not return leaves the rest to a
/// thread that calls `exit` meanwhile, where the C library lets it run them (glibc; others hold that thread until the
/// first is done): registered more than once, the handler meets that thread again, rather than the static
/// destructors meeting it while the first thread still runs.
///
/// False when the C library refused a registration.
bool on_process_exit(void (*with_status)(int status), void (*without_status)(), int count = 1);

/// Whether `exit` tells the handlers of `on_process_exit` its status here.
[[nodiscard]] bool exit_status_told() noexcept;

/// Ends the process at once with `status`, as `_Exit` does: no handler, destructor or flush runs. On Windows by
/// `TerminateProcess`, which runs no DLL's detach code either: the threads this leaves behind may hold any lock, and
/// `ExitProcess`, where `_Exit` leads, ends them first and then runs that code. (Under Wine, such an end from one
/// thread while others wait sometimes loses its status to a kill.)
[[noreturn]] void end_now(int status) noexcept;

/// Whether `quick_exit` runs the handlers of `on_process_exit` here: not with the old Windows C runtime
/// (msvcrt.dll), which has no `at_quick_exit`.
[[nodiscard]] bool quick_exit_hooked() noexcept;

}  // namespace platform
