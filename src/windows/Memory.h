#pragma once

#include "link/Replies.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vms::windows
{

class SessionLink;

class BusyControls;
class Gauge;

// Memory workbench (unit Memory).
class TfrmMemory : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMemory(SessionLink& unit, QWidget* parent = nullptr);
    ~TfrmMemory() override;

    QTableWidget* Grid1 = nullptr;
    QPushButton* btReadMemory = nullptr;
    Gauge* sGauge1 = nullptr;
    QPushButton* btSaveBin = nullptr;
    QPushButton* btFormatMemory = nullptr;
    // Beside the gauge while the memory is read: ends the read.
    QPushButton* btReadMemoryCancel = nullptr;
    // The last save: the file's name and when.
    QLabel* lbMemorySaved = nullptr;

    // Pages shown since the read started.
    std::uint16_t MemReadPointer = 0;
    // The image of the last read, whole or in part; saved only when whole.
    std::array<std::uint8_t, 4096> MemSaveBuffer{};

    void btReadMemoryClick();
    void btSaveBinClick();
    void btFormatMemoryClick();
    void btReadMemoryCancelClick();
    // Ends a running read (stalled or stopped): the buttons come back, the
    // gauge goes, and the pages not read show as not read.
    void EndRead();

    // Shows one page in the dump and keeps it in the image.
    void HandleMemoryPage(const vms::link::MemoryPage& page);

    // How the text column shows one byte: control characters as '.'.
    static QChar dumpChar(std::uint8_t byte);

protected:
    void changeEvent(QEvent* event) override;

private:
    SessionLink& m_unit;
    void setCell(int row, int column, const QString& text);
    void showPage(std::uint16_t page, std::span<const std::uint8_t> bytes);

    // The image may be saved only when it is a whole read of the unit in
    // use: not a part, not an older unit's, not from before a format.
    void dropImage();
    void showSaveBin();

    // Shows the pages the running read has taken so far.
    void pagesCame(std::uint64_t ticket);

    std::uint64_t m_read = 0; // the running read's ticket, 0 for none
    std::unique_ptr<BusyControls> m_reading;
    std::unique_ptr<BusyControls> m_formatted;
    bool m_imageWhole = false;
};

} // namespace vms::windows
