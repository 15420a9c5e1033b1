// The read path from a read handle to the main thread's handler allocates
// nothing per report once it runs: a unit polled ten times a second for
// days, or a memory read of many pages, must not churn the heap. The
// interface here is a fake that hands out one report after another from
// memory of its own, so that every allocation counted is the HID layer's.

#include "hid/HidControllerClass.h"
#include "hid/MainThreadHandoff.h"
#include "hid/platform/HidPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>

namespace
{

std::atomic<long> gAllocations{0};

} // namespace

void* operator new(std::size_t size)
{
    ++gAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace vms::hid
{
namespace
{

using namespace std::chrono_literals;

class FakeHandle : public platform::DeviceHandle
{
public:
    platform::OpenMode mode() const override { return platform::OpenMode::ReadWrite; }
    bool attributes(platform::Attributes& out, platform::ErrorCode&) override
    {
        out = {0x1234, 0x0001, 0x0100};
        return true;
    }
    bool reportLengths(platform::ReportLengths& out, platform::ErrorCode&) override
    {
        out = {1, 0xFF00, 65, 65, 0};
        return true;
    }
    bool string(platform::StringKind, std::span<char16_t> buffer, platform::ErrorCode&) override
    {
        const std::u16string_view text = u"Veltrano 8";
        std::fill(buffer.begin(), buffer.end(), u'\0');
        std::copy_n(text.begin(), std::min(text.size(), buffer.size()), buffer.begin());
        return true;
    }
    bool indexedString(std::uint8_t, std::span<char16_t>, platform::ErrorCode& err) override
    {
        err = EPIPE;
        return false;
    }
    bool write(std::span<const std::uint8_t>, platform::ErrorCode&) override { return true; }
};

// Hands out `count` reports as fast as they are read, then blocks until
// cancelled.
class FakeReader : public platform::ReadHandle
{
public:
    explicit FakeReader(int count) : m_left(count) {}

    platform::ReadResult read(std::span<std::uint8_t> buffer, std::size_t& bytesRead,
                              platform::ErrorCode&) override
    {
        std::unique_lock lock(m_lock);
        if (m_left == 0)
            m_wake.wait(lock, [this] { return m_cancelled; });
        if (m_cancelled)
            return platform::ReadResult::Cancelled;
        --m_left;
        bytesRead = std::min(buffer.size(), std::size_t{65});
        std::fill_n(buffer.begin(), bytesRead, std::uint8_t{7});
        return platform::ReadResult::Report;
    }

    void cancel() override
    {
        {
            std::lock_guard lock(m_lock);
            m_cancelled = true;
        }
        m_wake.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_left;
    bool m_cancelled = false;
};

class FakePlatform : public platform::Platform
{
public:
    explicit FakePlatform(int reports) : m_reports(reports) {}

    std::vector<platform::InterfaceId> enumerate() override { return {{"fake:0", "/fake/0"}}; }
    std::unique_ptr<platform::DeviceHandle> open(const std::string&, platform::OpenMode,
                                                 platform::ErrorCode&) override
    {
        return std::make_unique<FakeHandle>();
    }
    std::unique_ptr<platform::ReadHandle> openRead(const std::string&,
                                                   platform::ErrorCode&) override
    {
        return std::make_unique<FakeReader>(m_reports);
    }
    std::string errorMessage(platform::ErrorCode) override { return "fake"; }
    std::optional<std::u16string> languageName(std::uint16_t) override { return std::nullopt; }
    void setChangeListener(std::function<void()>) override {}

private:
    int m_reports;
};

TEST(ReadPath, HandingReportsToTheMainThreadAllocatesNothingPerReport)
{
    constexpr int kWarmUp = 100; // the hand-off's ring grows to size at first
    constexpr int kCounted = 1000;
    FakePlatform platform(kWarmUp + kCounted + 10);
    MainThreadHandoff handoff;
    THidDeviceController controller(platform, handoff);
    handoff.drain();
    std::unique_ptr<THidDevice> device = controller.CheckOutByIndex(0);
    ASSERT_NE(device, nullptr);

    int seen = 0;
    long before = 0;
    long after = 0;
    device->SetOnData([&](THidDevice*, std::uint8_t, const std::uint8_t*, std::uint16_t) {
        ++seen;
        if (seen == kWarmUp)
            before = gAllocations.load();
        else if (seen == kWarmUp + kCounted)
            after = gAllocations.load();
    });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (seen < kWarmUp + kCounted && std::chrono::steady_clock::now() < deadline)
        handoff.waitAndDrain(100ms);
    ASSERT_GE(seen, kWarmUp + kCounted);
    EXPECT_EQ(after - before, 0) << "allocations for " << kCounted << " reports";
    device->SetOnData(nullptr);
}

} // namespace
} // namespace vms::hid
