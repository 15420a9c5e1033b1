#include "app/Display.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <sys/stat.h>
#endif
#ifdef VMS_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace vms::app
{

#if defined(_WIN32) || defined(__APPLE__)

std::optional<std::string> missingDisplay()
{
    // A desktop session is always there.
    return std::nullopt;
}

#else

namespace
{

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool xDisplayOpens()
{
    if (variable("DISPLAY").empty())
        return false;
#ifdef VMS_HAVE_XCB
    // A set DISPLAY may name a server that is gone, or one this user may
    // not reach: only a connection tells.
    // The connection stays open until the program ends: a server whose last
    // client leaves resets itself (Xvfb does), and Qt's own connection a
    // moment later would then be refused.
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    static std::unique_ptr<xcb_connection_t, Disconnect> held;
    int screen = 0;
    held.reset(xcb_connect(nullptr, &screen));
    return xcb_connection_has_error(held.get()) == 0;
#else
    return true;
#endif
}

bool waylandSocketThere()
{
    const std::string name = variable("WAYLAND_DISPLAY");
    if (name.empty())
        return false;
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    if (name.front() != '/' && runtime.empty())
        return false;
    const std::string path = name.front() == '/' ? name : runtime + "/" + name;
    struct stat info {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::optional<std::string> reason()
{
    const std::string display = variable("DISPLAY");
    if (!display.empty())
        return "cannot open the display \"" + display + "\"";
    return std::string("no display");
}

} // namespace

std::optional<std::string> missingDisplay()
{
    const std::string platforms = variable("QT_QPA_PLATFORM");
    if (platforms.empty()) {
        if (xDisplayOpens() || waylandSocketThere())
            return std::nullopt;
        return reason();
    }
    // Qt tries "name[:options]" entries separated by ';' in turn.
    std::string_view rest = platforms;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (name == "xcb") {
            if (xDisplayOpens())
                return std::nullopt;
        } else if (name.substr(0, 7) == "wayland") {
            if (waylandSocketThere())
                return std::nullopt;
        } else if (!name.empty()) {
            return std::nullopt;
        }
    }
    return reason();
}

#endif

} // namespace vms::app
