/*
 * Tracks the HID interfaces a platform reports: a controller scans them, keeps a list of device
 * objects, announces arrivals and removals, and lends devices to the application. A lent device
 * can run a background thread that reads input reports. Platform change notices and the
 * controller's own rescans are posted through MainThreadHandoff, and the read thread passes each
 * report and each failure to the hand-off to run the handlers. Because a handler may destroy a
 * device or hand it back at any point, each device has a unique serial, and Holds() is checked
 * after every callback before the device is touched again. When a lent device is destroyed while
 * still plugged in, the controller puts a fresh object for the same interface in its place.
 */
#include "hid/HidControllerClass.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace vms::hid
{

namespace
{

// A per-thread error code, read by GetLastError() and set by the device methods that fail.
thread_local std::uint32_t tLastError = 0;

// String requests use buffers of 254 wide characters.
using StringBuffer = std::array<char16_t, 254>;

// Stops at the first zero; a buffer with no zero gives all 254 characters.
std::u16string UpToZero(const StringBuffer& Buffer)
{
    auto end = std::find(Buffer.begin(), Buffer.end(), u'\0');
    return std::u16string(Buffer.begin(), end);
}

// Number of characters the system wrote into a buffer that was filled with
// FFFF: up to the last one that is not FFFF, less a terminating zero.
std::size_t WrittenLength(const StringBuffer& Buffer)
{
    // With the first three cells written as A, B, 0 and the rest left at FFFF, the last non-FFFF
    // cell is index 2. That makes n 3, and the trailing zero brings it to 2. A buffer the system
    // left untouched gives 0.
    auto last =
        std::find_if(Buffer.rbegin(), Buffer.rend(), [](char16_t c) { return c != 0xFFFF; });
    std::size_t n = static_cast<std::size_t>(Buffer.rend() - last);
    if (n > 0 && Buffer[n - 1] == 0)
        --n;
    return n;
}

std::uint64_t NextSerial()
{
    static std::atomic<std::uint64_t> next{1};
    // Starts at 1; the atomic counter keeps each serial unique across threads for the whole run.
    return next++;
}

// Whether the list still holds this very object; a handler may have
// destroyed it, and a new object may have its address by now.
bool Holds(const std::vector<THidDevice*>& List, const THidDevice* Device, std::uint64_t Serial)
{
    // The address is matched first and then the serial, so a new object at a freed address is not
    // taken for the old one.
    const auto pos = std::find(List.begin(), List.end(), Device);
    return pos != List.end() && (*pos)->Serial() == Serial;
}

// Runs a handler on the device it is offered; the flag is cleared afterwards
// unless the handler destroyed the device.
template <typename Call>
void Offer(const std::vector<THidDevice*>& List, THidDevice* Device, std::atomic<bool>& Flag,
           Call&& call)
{
    // The serial is taken before the call, since Device may be freed by it. The flag belongs to
    // the device, so it is cleared only when the device is still listed.
    const std::uint64_t serial = Device->Serial();
    Flag = true;
    call();
    if (Holds(List, Device, serial))
        Flag = false;
}

std::shared_ptr<const THidDataEvent> SharedHandler(THidDataEvent Handler)
{
    // An empty handler becomes a null pointer, so callers test one pointer. A shared copy lets a
    // running delivery keep its handler alive while FData is replaced.
    return Handler ? std::make_shared<const THidDataEvent>(std::move(Handler)) : nullptr;
}

// Sets a flag for the life of a scope, also when a handler throws.
class RaisedWhile
{
public:
    explicit RaisedWhile(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~RaisedWhile() { FFlag = false; }
    RaisedWhile(const RaisedWhile&) = delete;
    RaisedWhile& operator=(const RaisedWhile&) = delete;

private:
    bool& FFlag;
};

} // namespace

std::uint32_t GetLastError()
{
    return tLastError;
}

void SetLastError(std::uint32_t Error)
{
    tLastError = Error;
}

// ---------------------------------------------------------------------------
// THidDeviceReadThread

THidDeviceReadThread::THidDeviceReadThread()
{
    // Read threads are built only with a device and a report length.
    throw EControllerError("Direct creation of a THidDeviceReadThread object is not allowed");
}

// The hand-off and the sleep time are taken at creation, so a later SetThreadSleepTime() does not
// reach a running thread.
THidDeviceReadThread::THidDeviceReadThread(THidDevice* Dev, std::size_t ReportLength)
    : Device(Dev), Report(ReportLength), FHandoff(Dev->FHandoff), FSleepTime(Dev->FThreadSleepTime)
{
}

THidDeviceReadThread::~THidDeviceReadThread()
{
    // Only reached once the thread has been joined or detached.
}

void THidDeviceReadThread::Start(std::shared_ptr<THidDeviceReadThread> Self)
{
    // The lambda owns a shared_ptr to this object, so the object lives until Execute() returns,
    // even after the device drops its own pointer.
    FThread = std::thread([self = std::move(Self)] { self->Execute(); });
}

void THidDeviceReadThread::Stop()
{
    {
        // FTerminated is set under FPauseLock, so a thread about to wait in PauseAfterFailure()
        // cannot miss the wake-up.
        std::lock_guard lock(FPauseLock);
        FTerminated = true;
    }
    FPauseWake.notify_all();
    {
        // New read handles are refused and the current one is cancelled, so a blocked read returns
        // and the loop sees FTerminated.
        std::lock_guard lock(Device->FReadLock);
        Device->FReadRefused = true;
        if (Device->FHidOverlappedRead) {
            Device->FHidOverlappedRead->cancel();
            Device->FHidOverlappedRead.reset();
        }
    }
    if (!FThread.joinable())
        return;
    // If a handler of this very thread stops it, for example by destroying the device, joining
    // would wait on a thread that is waiting on this call.
    if (FInDelivery) {
        // We are inside this thread's delivery, so it cannot end before we
        // return; it ends on its own right after.
        FDetached = true;
        FThread.detach();
        return;
    }
    // Waits through the hand-off until FFinished is set, and only then joins.
    FHandoff->runUntilFinished(FThread.get_id(), [this] { return FFinished.load(); });
    FThread.join();
}

void THidDeviceReadThread::Execute()
{
    while (!FTerminated) {
        // Zeroed on each pass, so bytes of an earlier, longer report never show in a shorter one.
        std::fill(Report.begin(), Report.end(), std::uint8_t{0});
        platform::ErrorCode err = platform::NoError;
        std::shared_ptr<platform::ReadHandle> handle = Device->AcquireReadHandle(err);
        if (!handle) {
            // A failure caused by Stop() refusing the handle ends the loop rather than being
            // reported.
            if (FTerminated)
                break;
            FErr = err;
            FGone = false;
            FHandoff->invoke([this] { SyncHandleError(); });
            // FFailing is set after the invoke, so SyncHandleError() sees whether the run of
            // failures had already begun; that is what limits the rescan to once per run.
            FFailing = true;
            // Sleeps before retrying, so a device that keeps failing is not polled in a tight
            // loop.
            PauseAfterFailure();
            continue;
        }
        std::size_t bytesRead = 0;
        const platform::ReadResult result = handle->read(Report, bytesRead, err);
        switch (result) {
        case platform::ReadResult::Report:
            FFailing = false;
            NumBytesRead = std::min(bytesRead, Report.size());
            // A read of zero bytes is not delivered.
            if (NumBytesRead > 0)
                FHandoff->invoke([this] { SyncHandleData(); });
            break;
        case platform::ReadResult::Empty:
            break;
        case platform::ReadResult::Error:
        case platform::ReadResult::Gone:
            FErr = err;
            FGone = result == platform::ReadResult::Gone;
            FHandoff->invoke([this] { SyncHandleError(); });
            FFailing = true;
            PauseAfterFailure();
            break;
        case platform::ReadResult::Cancelled:
            // A cancel that Stop() did not cause drops the handle, so the next pass opens a new
            // one. ReleaseReadHandle() resets it only if it is still the current handle.
            if (!FTerminated)
                Device->ReleaseReadHandle(handle);
            break;
        }
    }
    // Nobody waits for a detached thread, and the hand-off may be gone.
    if (FDetached)
        return;
    // Only a joined thread reports that it has finished; Stop() waits for this.
    FFinished = true;
    FHandoff->notifyFinished();
}

void THidDeviceReadThread::PauseAfterFailure()
{
    std::unique_lock lock(FPauseLock);
    // Waits up to FSleepTime and ends at once when Stop() sets FTerminated.
    FPauseWake.wait_for(lock, FSleepTime, [this] { return FTerminated.load(); });
}

void THidDeviceReadThread::SyncHandleData()
{
    // The handler may destroy the device; it is held here for its call.
    const std::shared_ptr<const THidDataEvent> handler = Device->FData;
    if (!handler || NumBytesRead == 0)
        return;
    const RaisedWhile raised{FInDelivery};
    // Report[0] is passed as its own argument and the rest as data. For example, 65 bytes read
    // give that byte plus a size of 64, capped at 0xFFFF.
    const auto size = static_cast<std::uint16_t>(std::min<std::size_t>(NumBytesRead - 1, 0xFFFF));
    (*handler)(Device, Report[0], Report.data() + 1, size);
}

void THidDeviceReadThread::SyncHandleError()
{
    // The system may never announce a device that hung up (or only late):
    // look for ourselves, once per run of failures.
    if (FGone && !FFailing && Device->FMyController != nullptr)
        Device->FMyController->PostDeviceChange();
    // A copy, so the handler stays alive while it runs even if it replaces FDataError.
    THidDataErrorEvent handler = Device->FDataError;
    if (!handler)
        return;
    const RaisedWhile raised{FInDelivery};
    handler(Device, FErr);
}

// ---------------------------------------------------------------------------
// THidDevice

THidDevice::THidDevice() : FSerial(0)
{
    throw EControllerError("Direct creation of a THidDevice object is not allowed");
}

THidDevice::THidDevice(std::unique_ptr<THidPnPInfo> PnPInfo, THidDeviceController* Controller,
                       platform::Platform& Platform, MainThreadHandoff& Handoff)
    : FMyController(Controller), FPlatform(&Platform), FHandoff(&Handoff),
      FPnPInfo(std::move(PnPInfo)), FSerial(NextSerial())
{
    // Starts with the controller's handlers and sleep time; a device with no controller keeps its
    // own defaults.
    if (Controller != nullptr) {
        FData = SharedHandler(Controller->FDevDataEvent);
        FDataError = Controller->FDevDataErrorEvent;
        FUnplug = Controller->FDevUnplugEvent;
        FThreadSleepTime = Controller->FDevThreadSleepTime;
    }
    platform::ErrorCode err = platform::NoError;
    // This handle only proves the device opens and supplies the attributes; it is released when
    // the constructor returns. Either failure throws, and InterfaceScan() then leaves the
    // interface out.
    auto handle = OpenHandle(err);
    if (!handle)
        throw EControllerError("device cannot be opened");
    platform::Attributes attributes;
    if (!handle->attributes(attributes, err))
        throw EControllerError("device cannot be identified");
    FAttributes.Size = 12;
    FAttributes.VendorID = attributes.VendorID;
    FAttributes.ProductID = attributes.ProductID;
    FAttributes.VersionNumber = attributes.VersionNumber;
}

THidDevice::~THidDevice()
{
    // The handlers are copied before they are cleared, so HandBack() can give them to a
    // replacement. The thread is stopped before the handles close.
    std::shared_ptr<const THidDataEvent> data = FData;
    THidPlugEvent unplug = FUnplug;
    StopThread();
    FUnplug = nullptr;
    CloseAll();
    FLanguageStrings.clear();
    if (FMyController != nullptr)
        FMyController->HandBack(this, std::move(data), std::move(unplug));
}

bool THidDevice::IsAccessible() const
{
    // Plugged in, and either lent out or being offered by Enumerate() or a plug event, which
    // Offer() marks through FIsEnumerated.
    return FIsPluggedIn && (FIsCheckedOut || FIsEnumerated);
}

std::unique_ptr<platform::DeviceHandle> THidDevice::OpenHandle(platform::ErrorCode& Err)
{
    // Read/write is tried first, then query-only. FHasReadWriteAccess and FAccessError record the
    // first attempt, so WriteFile() and StartThread() know why writing is not possible.
    auto handle = FPlatform->open(FPnPInfo->DevicePath(), platform::OpenMode::ReadWrite, Err);
    FHasReadWriteAccess = handle != nullptr;
    FAccessError = handle ? platform::NoError : Err;
    if (!handle)
        handle = FPlatform->open(FPnPInfo->DevicePath(), platform::OpenMode::QueryOnly, Err);
    return handle;
}

bool THidDevice::OpenFile()
{
    // An open handle is reused; the query methods close it again after use.
    if (FHidFileHandle)
        return true;
    if (!IsAccessible()) {
        SetLastError(ENODEV);
        return false;
    }
    platform::ErrorCode err = platform::NoError;
    auto handle = OpenHandle(err);
    if (!handle) {
        SetLastError(err);
        return false;
    }
    FHidFileHandle = std::move(handle);
    return true;
}

bool THidDevice::OpenFileEx(THidOpenExMode Mode)
{
    if (Mode == THidOpenExMode::omhWrite)
        return false; // nothing writes through an overlapped handle
    platform::ErrorCode err = platform::NoError;
    bool ok = AcquireReadHandle(err) != nullptr;
    if (!ok)
        SetLastError(err);
    return ok;
}

void THidDevice::CloseFile()
{
    FHidFileHandle.reset();
}

void THidDevice::CloseFileEx(THidOpenExMode Mode)
{
    if (Mode == THidOpenExMode::omhWrite)
        return;
    std::lock_guard lock(FReadLock);
    // The cancel wakes a blocked read in the thread, which then sees Cancelled.
    if (FHidOverlappedRead) {
        FHidOverlappedRead->cancel();
        FHidOverlappedRead.reset();
    }
}

void THidDevice::CloseAll()
{
    CloseFile();
    CloseFileEx(THidOpenExMode::omhRead);
    CloseFileEx(THidOpenExMode::omhWrite);
}

std::shared_ptr<platform::ReadHandle> THidDevice::AcquireReadHandle(platform::ErrorCode& Err)
{
    std::lock_guard lock(FReadLock);
    // Set by Stop() and cleared only by StartThread(), so a stopping thread cannot reopen the read
    // side.
    if (FReadRefused) {
        Err = ECANCELED;
        return nullptr;
    }
    if (!IsAccessible()) {
        Err = ENODEV;
        return nullptr;
    }
    // Opened once; the same handle is handed out until it is released or cancelled.
    if (!FHidOverlappedRead) {
        auto handle = FPlatform->openRead(FPnPInfo->DevicePath(), Err);
        if (!handle)
            return nullptr;
        FHidOverlappedRead = std::move(handle);
    }
    return FHidOverlappedRead;
}

void THidDevice::ReleaseReadHandle(const std::shared_ptr<platform::ReadHandle>& Handle)
{
    std::lock_guard lock(FReadLock);
    if (FHidOverlappedRead == Handle)
        FHidOverlappedRead.reset();
}

THIDPCaps THidDevice::Caps()
{
    // Report lengths are cached after the first successful query. A failed query returns zeroed
    // caps and is retried on the next call.
    if (!FHasPreparsedData && OpenFile()) {
        platform::ReportLengths lengths;
        platform::ErrorCode err = platform::NoError;
        if (FHidFileHandle->reportLengths(lengths, err)) {
            FPreparsedData = lengths;
            FHasPreparsedData = true;
        }
        CloseFile();
    }
    return FHasPreparsedData ? FPreparsedData : THIDPCaps{};
}

namespace
{

std::u16string QueryString(platform::DeviceHandle& Handle, platform::StringKind Kind)
{
    StringBuffer buffer{};
    platform::ErrorCode err = platform::NoError;
    if (!Handle.string(Kind, buffer, err))
        return {};
    return UpToZero(buffer);
}

} // namespace

std::u16string THidDevice::VendorName()
{
    // An empty answer is not cached, so a device without this string is asked again on each call.
    if (FVendorName.empty() && OpenFile()) {
        FVendorName = QueryString(*FHidFileHandle, platform::StringKind::Manufacturer);
        CloseFile();
    }
    return FVendorName;
}

std::u16string THidDevice::ProductName()
{
    if (FProductName.empty() && OpenFile()) {
        FProductName = QueryString(*FHidFileHandle, platform::StringKind::Product);
        CloseFile();
    }
    return FProductName;
}

std::u16string THidDevice::SerialNumber()
{
    if (FSerialNumber.empty() && OpenFile()) {
        StringBuffer serial{};
        platform::ErrorCode err = platform::NoError;
        if (FHidFileHandle->string(platform::StringKind::Serial, serial, err)) {
            // Some devices answer the serial request with their language
            // list; such a serial is no serial.
            StringBuffer languages;
            // Filled with FFFF so that WrittenLength() can tell how many language IDs were
            // written.
            languages.fill(0xFFFF);
            FHidFileHandle->indexedString(0, languages, err);
            const std::size_t n = WrittenLength(languages);
            // For example, with the language list {0x0409}, a serial whose first character is
            // 0x0409 is taken for the list and left empty.
            if (!std::equal(serial.begin(), serial.begin() + static_cast<std::ptrdiff_t>(n),
                            languages.begin()))
                FSerialNumber = UpToZero(serial);
        }
        CloseFile();
    }
    return FSerialNumber;
}

std::u16string THidDevice::IndexedString(int Idx)
{
    // Index 0 holds the language list, so only 1 to 255 are accepted.
    if (Idx <= 0 || Idx > 255 || !OpenFile())
        return {};
    StringBuffer buffer{};
    platform::ErrorCode err = platform::NoError;
    if (!FHidFileHandle->indexedString(static_cast<std::uint8_t>(Idx), buffer, err))
        return {};
    return UpToZero(buffer);
}

std::vector<std::u16string> THidDevice::LanguageStrings()
{
    if (FLanguageStrings.empty() && OpenFile()) {
        StringBuffer languages;
        languages.fill(0xFFFF);
        platform::ErrorCode err = platform::NoError;
        const bool ok = FHidFileHandle->indexedString(0, languages, err);
        const std::size_t n = ok ? WrittenLength(languages) : 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (auto name = FPlatform->languageName(languages[i])) {
                // A name is cut to 256 characters.
                if (name->size() > 256)
                    name->resize(256);
                FLanguageStrings.push_back(std::move(*name));
                continue;
            }
            char text[32];
            // For example, 0x1234 gives "unknown Locale ID $1234".
            std::snprintf(text, sizeof text, "unknown Locale ID $%.4x",
                          static_cast<unsigned>(languages[i]));
            std::string narrow(text);
            FLanguageStrings.emplace_back(narrow.begin(), narrow.end());
        }
        CloseFile();
    }
    return FLanguageStrings;
}

bool THidDevice::WriteFile(const std::uint8_t* Report, std::uint32_t ToWrite,
                           std::uint32_t& BytesWritten)
{
    BytesWritten = 0;
    // A null report is accepted when nothing is to be written.
    if (Report == nullptr && ToWrite > 0) {
        SetLastError(EINVAL);
        return false;
    }
    if (!OpenFile())
        return false;
    // A handle for queries cannot write: the reason is the refused open
    // (EACCES for a node the user may not open), not the handle.
    if (FHidFileHandle->mode() != platform::OpenMode::ReadWrite) {
        SetLastError(FAccessError != platform::NoError ? FAccessError : EACCES);
        return false;
    }
    platform::ErrorCode err = platform::NoError;
    if (!FHidFileHandle->write(std::span<const std::uint8_t>(Report, ToWrite), err)) {
        SetLastError(err);
        return false;
    }
    // The whole length counts as written once the platform's write succeeds.
    BytesWritten = ToWrite;
    return true;
}

std::string THidDevice::SysErrorMessage(std::uint32_t Error) const
{
    return FPlatform->errorMessage(Error);
}

bool THidDevice::IsGoneError(std::uint32_t Error) const
{
    return FPlatform->isGone(Error);
}

void THidDevice::SetThreadSleepTime(int Value)
{
    // Values outside 10 to 10000 are ignored.
    if (Value >= 10 && Value <= 10000)
        FThreadSleepTime = Value;
}

void THidDevice::SetOnData(THidDataEvent Handler)
{
    // An empty handler stops the thread before FData is cleared. A non-empty one is installed, and
    // StartThread() starts a thread only if none runs; a running thread reads FData at each
    // delivery.
    if (!Handler)
        StopThread();
    FData = SharedHandler(std::move(Handler));
    StartThread();
}

void THidDevice::StartThread()
{
    // A thread runs only for a device that has a handler, is plugged in, is lent out and has none
    // yet.
    if (!FData || !FIsPluggedIn || !FIsCheckedOut || FDataThread)
        return;
    // A device opened only for queries gets no read thread.
    if (!OpenFile() || !FHasReadWriteAccess)
        return;
    const std::size_t length = Caps().InputReportByteLength;
    // Without input reports every read would fail at once, again and again.
    if (length == 0)
        return;
    {
        std::lock_guard lock(FReadLock);
        // Clears the refusal that an earlier Stop() left, so the new thread can open the read
        // side.
        FReadRefused = false;
    }
    // Open the read side before anything can be sent: a reply that came
    // before the thread got round to opening it would be lost. A failure
    // here is reported by the thread, which tries again.
    platform::ErrorCode err = platform::NoError;
    AcquireReadHandle(err);
    FDataThread.reset(new THidDeviceReadThread(this, length));
    // The thread keeps its own shared_ptr through Start(), so it outlives the reset of FDataThread
    // in StopThread().
    FDataThread->Start(FDataThread);
}

void THidDevice::StopThread()
{
    // FDataThread is already empty while Stop() runs, so a nested StartThread() or StopThread() on
    // this device sees no thread.
    if (auto thread = std::move(FDataThread))
        thread->Stop();
}

// ---------------------------------------------------------------------------
// THidDeviceController

THidDeviceController::THidDeviceController(platform::Platform& Platform, MainThreadHandoff& Handoff)
    : FPlatform(Platform), FHandoff(Handoff), FAlive(std::make_shared<THidDeviceController*>(this))
{
    std::weak_ptr<THidDeviceController*> alive = FAlive;
    MainThreadHandoff* handoff = &Handoff;
    FPlatform.setChangeListener([alive, handoff] {
        handoff->post([alive] {
            if (auto self = alive.lock())
                (*self)->DeviceChangeMessage(0);
        });
    });
    // The first scan counts as a change even if it finds nothing; without
    // HID support there is nothing to announce.
    if (!FPlatform.available())
        return;
    // -1 marks the first scan, which DeviceChange() counts as a change even when nothing is found.
    FHandoff.post([alive] {
        if (auto self = alive.lock())
            (*self)->DeviceChangeMessage(-1);
    });
}

THidDeviceController::~THidDeviceController()
{
    // Handlers and the listener are cleared first, so nothing that runs during teardown reaches
    // them.
    FDeviceChangeEvent = nullptr;
    FDevUnplugEvent = nullptr;
    FEnumerateEvent = nullptr;
    FPlatform.setChangeListener({});
    FAlive.reset();
    std::vector<THidDevice*> list = std::move(FList);
    FList.clear();
    for (THidDevice* device : list) {
        // With FMyController cleared, the device's destructor does not call HandBack() on this
        // controller.
        device->FMyController = nullptr;
        // A lent device stays with the application: it is only stopped and marked unplugged.
        if (device->FIsCheckedOut) {
            // The application still holds it; it can no longer read.
            device->StopThread();
            device->FIsPluggedIn = false;
            device->CloseAll();
        } else {
            delete device;
        }
    }
}

THidDevice* THidDeviceController::Items(int Idx) const
{
    if (Idx < 0 || Idx >= Count())
        return nullptr;
    return FList[static_cast<std::size_t>(Idx)];
}

std::string THidDeviceController::SysErrorMessage(std::uint32_t Error) const
{
    return FPlatform.errorMessage(Error);
}

void THidDeviceController::SetOnDeviceChange(TNotifyEvent Handler)
{
    // A change is run when a handler is set or removed; nothing happens when both are empty.
    const bool changed = Handler || FDeviceChangeEvent;
    FDeviceChangeEvent = std::move(Handler);
    if (changed)
        GuardedDeviceChange();
}

void THidDeviceController::PostDeviceChange()
{
    std::weak_ptr<THidDeviceController*> alive = FAlive;
    FHandoff.post([alive] {
        if (auto self = alive.lock())
            (*self)->DeviceChangeMessage(0);
    });
}

void THidDeviceController::DeviceChangeMessage(std::intptr_t LParam)
{
    // While a scan runs, the message only notes the miss, and FLParam is kept, so a running first
    // scan keeps -1.
    if (FInDeviceChange) {
        GuardedDeviceChange(); // only notes the miss
        return;
    }
    FLParam = LParam;
    GuardedDeviceChange();
}

void THidDeviceController::GuardedDeviceChange()
{
    if (FInDeviceChange) {
        // A handler of the running scan let messages through; the change may
        // have come after the scan looked, so look again once it is done.
        FMissedDeviceChange = true;
        return;
    }
    {
        const RaisedWhile raised{FInDeviceChange};
        DeviceChange();
    }
    // One rescan is posted however many messages were missed.
    if (FMissedDeviceChange) {
        FMissedDeviceChange = false;
        std::weak_ptr<THidDeviceController*> alive = FAlive;
        FHandoff.post([alive] {
            if (auto self = alive.lock())
                (*self)->DeviceChangeMessage(0);
        });
    }
}

std::vector<std::unique_ptr<THidDevice>> THidDeviceController::InterfaceScan()
{
    std::vector<std::unique_ptr<THidDevice>> found;
    for (platform::InterfaceId& id : FPlatform.enumerate()) {
        try {
            // A constructor failure leaves that interface out of the result.
            found.emplace_back(new THidDevice(std::make_unique<THidPnPInfo>(std::move(id)), this,
                                              FPlatform, FHandoff));
        } catch (const EControllerError&) {
            // left out silently
        }
    }
    return found;
}

void THidDeviceController::DeviceChange()
{
    std::vector<std::unique_ptr<THidDevice>> found = InterfaceScan();
    bool changed = FLParam == -1;

    // A snapshot of each device with its serial, because handlers may remove entries from FList
    // during the loop.
    std::vector<std::pair<THidDevice*, std::uint64_t>> known;
    for (THidDevice* device : FList)
        known.emplace_back(device, device->Serial());
    for (auto it = known.rbegin(); it != known.rend(); ++it) {
        const auto [device, serial] = *it;
        if (!Holds(FList, device, serial))
            continue; // handed back by a handler meanwhile
        // A device counts as present only while it is plugged in and its DeviceID appears in the
        // fresh scan.
        const bool present =
            device->FIsPluggedIn && std::any_of(found.begin(), found.end(), [&](const auto& fresh) {
                return fresh->PnPInfo().DeviceID() == device->PnPInfo().DeviceID();
            });
        if (present)
            continue;
        changed = true;
        // Unplugged first: a read thread woken by the close must not open
        // the vanished node again.
        device->FIsPluggedIn = false;
        device->CloseAll();
        // exchange() takes the unplug handler out, so it fires only once per device.
        if (THidPlugEvent unplug = std::exchange(device->FUnplug, nullptr))
            unplug(device);
        // Looked up again after each handler, since the handler may have handed the device back or
        // deleted it.
        if (!Holds(FList, device, serial))
            continue;
        RaisePlugEvent(FRemovalEvent, device);
        if (!Holds(FList, device, serial))
            continue;
        auto pos = std::find(FList.begin(), FList.end(), device);
        // A lent device stays listed, unplugged, until the application hands it back; only one
        // that is not lent is deleted here.
        if (!device->FIsCheckedOut) {
            FList.erase(pos);
            device->FMyController = nullptr;
            delete device;
        }
    }

    for (auto& fresh : found) {
        // A fresh object matches an entry that is plugged in and has the same DeviceID.
        const bool already = std::any_of(FList.begin(), FList.end(), [&](THidDevice* device) {
            return device->FIsPluggedIn &&
                   device->PnPInfo().DeviceID() == fresh->PnPInfo().DeviceID();
        });
        if (already) {
            // FMyController is cleared first, so destroying the duplicate does not call
            // HandBack().
            fresh->FMyController = nullptr;
            fresh.reset();
            continue;
        }
        THidDevice* device = fresh.release();
        FList.push_back(device);
        changed = true;
        RaisePlugEvent(FArrivalEvent, device);
    }

    CountDevices();
    if (changed && FDeviceChangeEvent) {
        // A copy, so the handler stays alive even if it replaces OnDeviceChange.
        TNotifyEvent handler = FDeviceChangeEvent;
        handler();
    }
}

void THidDeviceController::RaisePlugEvent(const THidPlugEvent& Event, THidDevice* Device)
{
    if (!Event)
        return;
    THidPlugEvent handler = Event;
    // FIsEnumerated is raised during the event, so IsAccessible() lets the handler open a device
    // that is not lent out.
    Offer(FList, Device, Device->FIsEnumerated, [&] { handler(Device); });
}

void THidDeviceController::CountDevices()
{
    int checkedIn = 0;
    int checkedOut = 0;
    int unplugged = 0;
    for (const THidDevice* device : FList) {
        if (device->FIsCheckedOut)
            ++checkedOut;
        else
            ++checkedIn;
        if (!device->FIsPluggedIn)
            ++unplugged;
    }
    FNumCheckedInDevices = checkedIn;
    FNumUnpluggedDevices = unplugged;
    // For example, with one device not lent out and two lent out of which one is unplugged, this
    // gives 1 checked in, 1 unplugged and 2 - 1 = 1 checked out.
    FNumCheckedOutDevices = checkedOut - unplugged;
}

int THidDeviceController::Enumerate()
{
    return Enumerate(FEnumerateEvent);
}

int THidDeviceController::Enumerate(const THidEnumerateEvent& Handler)
{
    // With no handler, nothing is offered and 0 is returned.
    if (!Handler)
        return 0;
    int offered = 0;
    for (std::size_t i = 0; i < FList.size(); ++i) {
        THidDevice* device = FList[i];
        // The index passed is the position in FList, so skipped unplugged devices leave gaps in
        // it.
        if (!device->FIsPluggedIn)
            continue;
        ++offered;
        // A copy, alive while it runs, though it may replace OnEnumerate.
        THidEnumerateEvent handler = Handler;
        bool goOn = true;
        const std::uint64_t serial = device->Serial();
        Offer(FList, device, device->FIsEnumerated,
              [&] { goOn = handler(device, static_cast<int>(i)); });
        // A device the handler did not check out has its handles closed again.
        if (Holds(FList, device, serial) && !device->FIsCheckedOut)
            device->CloseAll();
        if (!goOn)
            break;
    }
    // Counts the devices offered, including one whose handler stopped the walk.
    return offered;
}

bool THidDeviceController::CheckOutByIndex(THidDevice*& HidDev, int Idx)
{
    HidDev = nullptr;
    THidDevice* device = Items(Idx);
    if (device == nullptr || device->FIsCheckedOut)
        return false;
    // The device stays in FList; it is counted as lent out, and a read thread starts if a data
    // handler is set.
    device->FIsCheckedOut = true;
    CountDevices();
    device->StartThread();
    HidDev = device;
    return true;
}

std::unique_ptr<THidDevice> THidDeviceController::CheckOutByIndex(int Idx)
{
    THidDevice* device = nullptr;
    CheckOutByIndex(device, Idx);
    // Null when the index is out of range or the device is already lent. Deleting the returned
    // device runs ~THidDevice, which hands it back.
    return std::unique_ptr<THidDevice>(device);
}

void THidDeviceController::HandBack(THidDevice* Device, std::shared_ptr<const THidDataEvent> Data,
                                    THidPlugEvent Unplug)
{
    auto pos = std::find(FList.begin(), FList.end(), Device);
    // A device that is no longer listed is ignored.
    if (pos == FList.end())
        return;
    if (Device->FIsPluggedIn) {
        try {
            // The replacement takes over the PnP info, handlers and sleep time of the object being
            // destroyed, and takes its place in FList, not lent out.
            auto* fresh = new THidDevice(std::move(Device->FPnPInfo), this, FPlatform, FHandoff);
            fresh->FData = std::move(Data);
            fresh->FUnplug = std::move(Unplug);
            fresh->FThreadSleepTime = Device->FThreadSleepTime;
            *pos = fresh;
        } catch (const EControllerError&) {
            // Present but no longer usable: the next scan finds it anew.
            FList.erase(pos);
        }
    } else {
        FList.erase(pos);
    }
    CountDevices();
}

} // namespace vms::hid
