// veltrano-mini-cli: saves, restores, compares and provisions Veltrano Mini
// units without a display. See --help and the README, "Command line".

#include "cli/App.h"
#include "cli/InterruptHold.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Simulation.h"

#ifdef VMS_HAVE_LINUX_BACKEND
#include "hid/platform/linux/LinuxPlatform.h"
#endif
#ifdef VMS_HAVE_WINDOWS_BACKEND
#include "hid/platform/windows/WindowsPlatform.h"
#endif

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

int main(int argc, char* argv[])
{
    using namespace vms::cli;
    const ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.options)
        return parsed.exitCode;
    const Options& options = *parsed.options;
    Output out(options.json);

    try {
        std::unique_ptr<Simulation> simulation;
        std::unique_ptr<hid::platform::Platform> system;
        hid::platform::Platform* platform = nullptr;
        if (options.simulate) {
            simulation = std::make_unique<Simulation>();
            if (options.state) {
                if (auto error = simulation->load(*options.state))
                    return out.fail(kExitUsage,
                                    "--simulate=" + options.state->string() + ": " + *error);
            }
            platform = &simulation->platform();
        } else {
#ifdef VMS_HAVE_LINUX_BACKEND
            hid::platform::ErrorCode err = hid::platform::NoError;
            system = hid::platform::linux_backend::makeLinuxPlatform(err);
            if (!system)
                return out.fail(kExitNoUnit, std::string("cannot watch the USB HID devices: ") +
                                                 std::strerror(static_cast<int>(err)));
            platform = system.get();
#elif defined(VMS_HAVE_WINDOWS_BACKEND)
            // Without hid.dll or SetupAPI no unit is ever found: the
            // commands say so as they would with none plugged in.
            system = hid::platform::windows_backend::makeWindowsPlatform();
            platform = system.get();
#else
            return out.fail(kExitNoUnit, "this build has no USB HID back end; run with "
                                         "--simulate to use the imitation unit");
#endif
        }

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
            if (error)
                return out.fail(kExitUsage, "cannot save --simulate=" + options.state->string() +
                                                ": " + *error);
        }
        // Ctrl+C during a save let it finish; the run still ends as
        // interrupted, unless Ctrl+C is how the command ends anyway.
        const bool endsOnInterrupt = options.command == Command::Provision ||
                                     (options.command == Command::Status && options.watch);
        if (InterruptHold::anyHeld() && code == kExitDone && !endsOnInterrupt) {
            out.note("interrupted (after the save was finished)");
            code = kExitDifferent;
        }
        return code;
    } catch (const std::exception& e) {
        return out.fail(kExitUsage, std::string("internal error: ") + e.what());
    }
}
