/*
 * Builds the 65-byte command report. frameHeader zeroes it and sets report ID 0 and the low bytes
 * of the two command letters; frameParams or frameBlock then copies its payload from the parameter
 * offset. frame picks the form from the request, and sizedFor fits the result to a unit's output
 * report.
 */
#include "link/CommandFrame.h"

#include "link/Layout.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vms::link
{

namespace
{

CommandReport frameHeader(char16_t cmd, char16_t subCmd)
{
    CommandReport report{};
    report[layout::request::kReportId] = 0;
    // Only the low byte of each UTF-16 letter is kept, so u'G' gives 0x47 and a letter above
    // U+00FF loses its high byte.
    report[layout::request::kCmd] = static_cast<std::uint8_t>(cmd & 0xFFu);
    report[layout::request::kSubCmd] = static_cast<std::uint8_t>(subCmd & 0xFFu);
    return report;
}

} // namespace

CommandReport frameParams(char16_t cmd, char16_t subCmd, const Params& params)
{
    CommandReport report = frameHeader(cmd, subCmd);
    std::copy(params.begin(), params.end(), report.begin() + layout::request::kParams);
    return report;
}

CommandReport frameBlock(char16_t cmd, char16_t subCmd, std::span<const std::uint8_t> block)
{
    // The length is checked before any byte is copied, so an oversize block produces no frame at
    // all.
    if (block.size() > kMaxBlockSize)
        throw std::length_error("command block of " + std::to_string(block.size()) +
                                " bytes exceeds " + std::to_string(kMaxBlockSize));
    CommandReport report = frameHeader(cmd, subCmd);
    std::copy(block.begin(), block.end(), report.begin() + layout::request::kParams);
    return report;
}

CommandReport frame(const Request& request)
{
    if (request.form == Request::Form::Block)
        return frameBlock(request.cmd, request.subCmd, request.block);
    return frameParams(request.cmd, request.subCmd, request.params);
}

std::vector<std::uint8_t> sizedFor(const CommandReport& frame, std::uint16_t outputLength)
{
    std::vector<std::uint8_t> out(frame.begin(), frame.end());
    // A zero length keeps all 65 bytes; 9 keeps the first 9, and 100 appends 35 zeros.
    if (outputLength != 0)
        out.resize(outputLength, 0);
    return out;
}

} // namespace vms::link
