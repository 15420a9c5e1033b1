#include "cli/Text.h"

#include "link/TextCodec.h"

namespace vms::cli
{

std::string toUtf8(std::u16string_view text)
{
    return link::toUtf8(text);
}

std::string printable(std::u16string_view text)
{
    return printable(std::string_view(link::toUtf8(text)));
}

std::string printable(std::string_view utf8)
{
    // Only single bytes can be C0 controls or DEL; C1 controls are two bytes
    // (C2 80..C2 9F) in UTF-8.
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\xEF\xBF\xBD";
        } else if (byte == 0xC2 && i + 1 < utf8.size() &&
                   static_cast<unsigned char>(utf8[i + 1]) < 0xA0 &&
                   static_cast<unsigned char>(utf8[i + 1]) >= 0x80) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.push_back(utf8[i]);
        }
    }
    return out;
}

} // namespace vms::cli
