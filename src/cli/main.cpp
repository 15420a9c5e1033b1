// veltrano-mini-cli: saves, restores, compares and provisions Veltrano Mini
// units without a display. See --help and the README, "Command line".

#include "cli/App.h"
#include "cli/InterruptHold.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Simulation.h"
#include "files/Utf8Path.h"

#ifdef VMS_HAVE_LINUX_BACKEND
#include "hid/platform/linux/LinuxPlatform.h"
#endif
#ifdef VMS_HAVE_WINDOWS_BACKEND
#include "hid/platform/windows/WindowsPlatform.h"
#endif

#include <csignal>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>

namespace
{

// Our texts are UTF-8 (file names, device texts): a console shows them right
// only in its UTF-8 code page. The console's own is put back at the end.
class ConsoleInUtf8
{
public:
    ConsoleInUtf8() : m_output(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }
    ~ConsoleInUtf8()
    {
        if (m_output != 0)
            SetConsoleOutputCP(m_output);
    }
    ConsoleInUtf8(const ConsoleInUtf8&) = delete;
    ConsoleInUtf8& operator=(const ConsoleInUtf8&) = delete;

private:
    UINT m_output;
};

} // namespace
#endif
#include <string>
#include <variant>

int main(int argc, char* argv[])
{
    using namespace vms::cli;
#ifdef _WIN32
    const ConsoleInUtf8 console;
#endif
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.options)
        return parsed.exitCode;
    const Options& options = *parsed.options;
    Output out(options.json, options.quiet, options.progress);
#ifndef _WIN32
    // A reader gone (a pipe closed, a session dropped) must not end the run
    // before the unit's work and the save are done: writes fail instead.
    ::signal(SIGPIPE, SIG_IGN);
#endif

    try {
        std::unique_ptr<Simulation> simulation;
        std::unique_ptr<vms::hid::platform::Platform> system;
        vms::hid::platform::Platform* platform = nullptr;
        if (options.simulate) {
            auto made = makeSimulation(options.units);
            if (const auto* error = std::get_if<std::string>(&made))
                return out.fail(ErrorKind::Usage, *error);
            simulation = std::move(std::get<std::unique_ptr<Simulation>>(made));
            if (options.state) {
                if (auto error = simulation->load(*options.state))
                    return out.fail(ErrorKind::File,
                                    "--simulate=" + vms::files::utf8Of(*options.state) + ": " +
                                        *error);
                // A STATE that cannot be written is found now, before a
                // unit is changed that could not be kept.
                std::optional<std::string> error;
                {
                    const InterruptHold hold;
                    error = simulation->save();
                }
                if (error)
                    return out.fail(ErrorKind::Target,
                                    "--simulate=" + vms::files::utf8Of(*options.state) +
                                        ": cannot be written: " + *error);
                if (InterruptHold::anyHeld()) {
                    out.note("interrupted (before anything was sent)");
                    return kExitDifferent;
                }
            }
            platform = &simulation->platform();
        } else {
#ifdef VMS_HAVE_LINUX_BACKEND
            vms::hid::platform::ErrorCode err = vms::hid::platform::NoError;
            system = vms::hid::platform::linux_backend::makeLinuxPlatform(err);
            if (!system)
                return out.fail(ErrorKind::System,
                                std::string("cannot watch the USB HID devices: ") +
                                    std::strerror(static_cast<int>(err)));
            platform = system.get();
#elif defined(VMS_HAVE_WINDOWS_BACKEND)
            // Without hid.dll or SetupAPI no unit is ever found: the
            // commands say so as they would with none plugged in.
            system = vms::hid::platform::windows_backend::makeWindowsPlatform();
            platform = system.get();
#else
            return out.fail(ErrorKind::System, "this build has no USB HID back end; run with "
                                               "--simulate to use the imitation unit");
#endif
        }

        // Ctrl+C during a save let it finish; the run still ends as
        // interrupted, unless Ctrl+C is how the command ends anyway.
        const bool endsOnInterrupt = options.command == Command::Provision ||
                                     (options.command == Command::Status && options.watch);
        // The one document of a command waits for the save after it, which
        // an interruption may still mark.
        if (!endsOnInterrupt)
            out.hold();
        int code = kExitDone;
        {
            App app(options, out, *platform, simulation.get());
            code = app.run();
        }
        if (simulation) {
            std::optional<std::string> error;
            {
                const InterruptHold hold;
                error = simulation->save();
            }
            if (error) {
                out.release(false);
                return out.fail(ErrorKind::Target,
                                "cannot save --simulate=" + vms::files::utf8Of(*options.state) +
                                    ": " + *error);
            }
        }
        const bool heldInterrupt =
            InterruptHold::anyHeld() && code == kExitDone && !endsOnInterrupt;
        out.release(heldInterrupt);
        if (heldInterrupt) {
            out.note("interrupted (after the save was finished)");
            code = kExitDifferent;
        }
        return code;
    } catch (const std::exception& e) {
        out.release(false);
        return out.fail(ErrorKind::Internal, std::string("internal error: ") + e.what());
    }
}
