// Every text the windows show is whole: labels, buttons, titles, status
// fields, list lines and table cells fit the room they are given, and a
// label's text keeps clear of the control beside it, in both languages, at
// the scale the program runs at ("--scale F" before the test's arguments).

#include "Harness.h"

#include "windows/ADSettings.h"
#include "windows/About.h"
#include "windows/Alarmi.h"
#include "windows/CallPhonebook.h"
#include "windows/Debug.h"
#include "windows/GSMNumbers.h"
#include "windows/Info.h"
#include "windows/Izlazi.h"
#include "windows/Memory.h"
#include "windows/SettingsFile.h"
#include "windows/widgets/StatusBar.h"
#ifdef VMS_WITH_TREND
#include "windows/Trend.h"
#endif

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextDocument>
#include <QTranslator>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using harness::Tool;

namespace
{

// What a title bar takes beside its text: the icon and three buttons, as
// wide as Windows draws them.
constexpr int kTitleBarExtras = 170;
// The least room between a label's text and the control beside it.
constexpr int kLeastGap = 3;

// The width a text takes, rounded up: at a fractional scale the last
// character's fraction of a pixel is drawn too.
int widthOf(const QFont& font, const QString& text)
{
    // Measures each line between line breaks on its own and keeps the widest, since a text of
    // several lines is as wide as its longest line.
    int widest = 0;
    const QFontMetricsF metrics(font);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qreal advance = metrics.horizontalAdvance(line);
        // Bold and italic letters may reach past their advance.
        const qreal ink = metrics.boundingRect(line).right();
        // Takes whichever reaches further, the advance or the ink's right edge, then rounds up to
        // whole pixels: an advance of 41.2 with ink reaching 41.6 gives 42.
        widest = std::max(widest, static_cast<int>(std::ceil(std::max(advance, ink))));
    }
    return widest;
}

// Gives the text as drawn, without mnemonic marks: "Save && E&xit" becomes "Save & Exit".
QString plain(QString text)
{
    // A mnemonic's '&' is not drawn; "&&" draws one.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // The doubled '&' is first parked as \x01 so that removing the single marks cannot take it
    // too; it is put back as one '&' afterwards.
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Names a widget in a failure line as its window's object name, a slash, then its own object name,
// or its class name when it has none.
QString nameOf(const QWidget* w)
{
    return QStringLiteral("%1/%2").arg(w->window()->objectName(),
                                       w->objectName().isEmpty()
                                           ? QString::fromLatin1(w->metaObject()->className())
                                           : w->objectName());
}

// The part of `w` its ancestors leave in sight, in its own coordinates; a
// scrolled view's contents count as in sight.
QRect inSight(const QWidget* w)
{
    // Starts from the widget's whole rect and clips it by each ancestor up to the window, each
    // ancestor's rect mapped into the widget's own coordinates.
    QRect rect = w->rect();
    const QWidget* child = w;
    for (const QWidget* parent = w->parentWidget(); parent != nullptr && !child->isWindow();
         child = parent, parent = parent->parentWidget()) {
        // A parent whose own parent is a scroll area is that area's viewport: the walk stops
        // there, so contents scrolled out of view still count as in sight.
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) != nullptr)
            break;
        const QRect parentRect(w->mapFrom(parent, QPoint(0, 0)), parent->size());
        rect = rect.intersected(parentRect);
    }
    return rect;
}

// Where a label draws its text, in the label's coordinates.
QRect labelText(const QLabel* label, int width)
{
    // The room is the contents rect less the margin on both sides, then less a positive indent on
    // the left; a zero or negative indent takes nothing.
    QRect room = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
    const int indent = label->indent() > 0 ? label->indent() : 0;
    room.adjust(indent, 0, 0, 0);
    // visualAlignment turns leading and trailing alignment into left and right for the label's
    // layout direction, so the text is placed on the side it is drawn on.
    const Qt::Alignment align =
        QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int left = room.left();
    // With a room 100 px wide starting at 0 and a text 60 px wide: right alignment puts its left
    // at 40, centring at 20, anything else at 0.
    if (align & Qt::AlignRight)
        left = room.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        left = room.left() + (room.width() - width) / 2;
    return {left, room.top(), width, room.height()};
}

// Adds a line to `cut` when a label's text sticks out of the room it is given or comes closer than
// kLeastGap to a sibling on its row.
void checkLabel(const QLabel* label, QStringList& cut)
{
    // Word-wrapped labels break their lines to fit instead of cutting them, and an empty label has
    // nothing to measure, so both are skipped.
    if (label->text().isEmpty() || label->wordWrap())
        return;
    int needed = 0;
    // Rich text, set explicitly or auto text that looks like markup, is laid out by a
    // QTextDocument in the label's font with no margin, and its ideal width rounded up is the
    // need.
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        needed = static_cast<int>(std::ceil(document.idealWidth()));
    } else {
        // Trailing blanks draw a heading's rule, which may end anywhere.
        needed = widthOf(label->font(), label->text().trimmed());
    }
    // The text is placed as the label's alignment places it, and the room is the contents rect
    // clipped to what the ancestors leave in sight, so a label partly hidden by its parent counts
    // as cut.
    const QRect text = labelText(label, needed);
    const QRect room = label->contentsRect().intersected(inSight(label));
    // Centred text wider than its room sticks out on both sides, so either edge is checked.
    if (text.left() < room.left() || text.right() > room.right())
        cut << QStringLiteral("%1 „%2”: %3 px of text in %4 px")
                   .arg(nameOf(label), label->text())
                   .arg(needed)
                   .arg(room.width());

    // The control beside the text, on its row.
    const QWidget* parent = label->parentWidget();
    // The drawn text is mapped into the parent's coordinates, where the siblings' geometry lives;
    // only siblings are compared, not widgets elsewhere in the window.
    const QRect drawn(label->mapTo(parent, text.topLeft()), text.size());
    for (const QObject* object : parent->children()) {
        const auto* other = qobject_cast<const QWidget*>(object);
        if (other == nullptr || other == label || !other->isVisible() || other->isWindow())
            continue;
        const QRect g = other->geometry();
        // Siblings entirely above or below the text are on another row, and a sibling that wholly
        // contains the text, such as a frame around it, is no neighbour.
        if (g.bottom() < drawn.top() || g.top() > drawn.bottom() || g.contains(drawn))
            continue;
        // The gap counts the free pixels on whichever side the sibling lies: text ending at x 99
        // and a sibling starting at 102 give 2, under kLeastGap; any horizontal overlap gives -1.
        const int gap = g.left() > drawn.right()   ? g.left() - drawn.right() - 1
                        : g.right() < drawn.left() ? drawn.left() - g.right() - 1
                                                   : -1;
        // The message ends with the text's left, right and top and the sibling's, so the crowding
        // can be found on screen.
        if (gap < kLeastGap)
            cut << QStringLiteral("%1 „%2” touches %3 (%4 px apart)")
                           .arg(nameOf(label), label->text(), nameOf(other))
                           .arg(gap) +
                       QStringLiteral(" %1,%2 %3 / %4,%5 %6")
                           .arg(drawn.left())
                           .arg(drawn.right())
                           .arg(drawn.top())
                           .arg(g.left())
                           .arg(g.right())
                           .arg(g.top());
    }
}

// Adds a line to `cut` when a push button's, check box's or radio button's text needs more width
// than the style gives its contents.
void checkButton(const QAbstractButton* button, QStringList& cut)
{
    const QString text = plain(button->text());
    if (text.isEmpty())
        return;
    // The option is filled from the button with its own rect and its drawn text, so the style
    // reports the contents area it would paint into.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.rect = button->rect();
    // Check boxes and radio buttons ask for their own contents element, the room beside the
    // indicator; other buttons that are not push buttons are not checked, and a push button with
    // an icon needs the icon's width plus 4 px beside the text.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    int extra = 0;
    if (qobject_cast<const QCheckBox*>(button) != nullptr) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button) != nullptr) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (qobject_cast<const QPushButton*>(button) == nullptr) {
        return;
    } else if (!button->icon().isNull()) {
        extra = button->iconSize().width() + 4;
    }
    // The style's contents rect is clipped to what the ancestors leave in sight.
    const QRect room =
        button->style()->subElementRect(contents, &option, button).intersected(inSight(button));
    const int needed = widthOf(button->font(), text) + extra;
    if (needed > room.width())
        cut << QStringLiteral("%1 „%2”: %3 px of text in %4 px")
                   .arg(nameOf(button), text)
                   .arg(needed)
                   .arg(room.width());
}

// Adds a line to `cut` for each visible cell of an item view whose text does not fit its cell, and
// for a table each heading that does not fit its section.
void checkView(const QAbstractItemView* view, QStringList& cut)
{
    const QAbstractItemModel* model = view->model();
    if (model == nullptr)
        return;
    // Only cells whose visual rect meets the viewport are checked; rows scrolled out of view are
    // skipped.
    const QRect visible = view->viewport()->rect();
    // Each side of a cell keeps the style's focus-frame margin plus one pixel: with a metric of 2
    // the margin is 3, and a text 50 px wide needs 56.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QRect rect = view->visualRect(index);
            if (!rect.intersects(visible))
                continue;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QFont font = view->font();
            // A font the model gives a cell, such as a bold one, replaces the view's font for that
            // cell.
            if (const QVariant f = index.data(Qt::FontRole); f.isValid())
                font = f.value<QFont>();
            const int needed = widthOf(font, text) + 2 * margin;
            if (needed > rect.width())
                cut << QStringLiteral("%1 row %2 column %3 „%4”: %5 px of text in %6 px")
                           .arg(nameOf(view))
                           .arg(row)
                           .arg(column)
                           .arg(text)
                           .arg(needed)
                           .arg(rect.width());
        }
    }
    // A table's horizontal heading is checked too: each non-empty heading of a shown section needs
    // its text width plus the header margin on both sides, and none is checked while the header is
    // hidden.
    if (const auto* table = qobject_cast<const QTableView*>(view)) {
        const QHeaderView* header = table->horizontalHeader();
        const int headerMargin =
            view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; header->isVisible() && column < model->columnCount(); ++column) {
            const QString text = model->headerData(column, Qt::Horizontal).toString();
            const int needed = widthOf(header->font(), text) + 2 * headerMargin;
            if (!text.isEmpty() && !header->isSectionHidden(column) &&
                needed > header->sectionSize(column))
                cut << QStringLiteral("%1 heading „%2”: %3 px of text in %4 px")
                           .arg(nameOf(view), text)
                           .arg(needed)
                           .arg(header->sectionSize(column));
        }
    }
}

// What of `window`'s texts is cut or crowded.
QStringList cutTexts(QWidget* window)
{
    // The title needs its width in the system's title font plus kTitleBarExtras: a title 200 px
    // wide needs 370 px, so a window 360 px wide fails.
    QStringList cut;
    const QString title = window->windowTitle();
    const int titleNeeded =
        widthOf(QFontDatabase::systemFont(QFontDatabase::TitleFont), title) + kTitleBarExtras;
    if (titleNeeded > window->frameGeometry().width())
        cut << QStringLiteral("%1 title „%2”: %3 px needed, the window is %4 px")
                   .arg(window->objectName(), title)
                   .arg(titleNeeded)
                   .arg(window->frameGeometry().width());
    // Descendants that belong to another top-level window, such as a dialog parented here, are
    // skipped, since that window is checked on its own; labels, buttons and item views are checked
    // and other widgets are not.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window)
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            checkLabel(label, cut);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            checkButton(button, cut);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
            checkView(view, cut);
    }
    return cut;
}

// Installs the translator of one language for as long as the object lives, so a test row runs in
// that language.
class Translation
{
public:
    explicit Translation(const QString& language)
    {
        // When the file does not load, nothing is installed and loaded() stays false, which the
        // test checks first.
        if (m_translator.load(QStringLiteral(":/i18n/veltrano-mini_") + language))
            QCoreApplication::installTranslator(&m_translator);
        // Installing a translator posts language-change events; processing them lets every
        // existing widget retranslate before anything is measured.
        QCoreApplication::processEvents();
    }
    ~Translation()
    {
        // The translator is removed before its member is destroyed, and the events are processed
        // so the next row starts without it.
        QCoreApplication::removeTranslator(&m_translator);
        QCoreApplication::processEvents();
    }
    // The translator is installed by its address, so the object may be neither copied nor
    // assigned.
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;
    bool loaded() const { return !m_translator.isEmpty(); }

private:
    QTranslator m_translator;
};

} // namespace

// Runs the one data-driven check of every shown text once per language.
class TextFitTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTextIsWhole_data();
    void everyTextIsWhole();
};

// One row per language, sr and en, each with its own translation installed.
void TextFitTest::everyTextIsWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("sr") << QStringLiteral("sr");
    QTest::newRow("en") << QStringLiteral("en");
}

void TextFitTest::everyTextIsWhole()
{
    QFETCH(QString, language);
    // The translation is made before the tool, so the windows are built in that language, and it
    // is destroyed after the tool, removing the translator once the windows are gone.
    Translation translation(language);
    QVERIFY(translation.loaded());

    Tool tool;
    vms::windows::TMainForm* main = tool.startSettled();
    QVERIFY(main != nullptr);
    using namespace vms::windows;

    // The longest texts the windows show in use: a settings file saved
    // fills the comparison list, the counters run to seven digits.
    QTemporaryDir folder;
    // Queues the answer of the next save dialog: a file in the temporary folder, so the save under
    // test writes there.
    tool.dialogs.saveNames.push_back(folder.filePath(QStringLiteral("kotlarnica.json")));
    frmSettingsFile->btSaveToFileClick();
    // Waits up to 20 s for the save to finish, after which its list must hold more than one line.
    QVERIFY(QTest::qWaitFor([] { return !frmSettingsFile->Running(); }, 20000));
    QVERIFY(frmSettingsFile->lstResult->count() > 1);
    // The screen the scale stands for.
    QVERIFY(main->screen()->size().width() >= 1366);
    // The counters are set near the seven-digit top and the timer handler is called directly, so
    // the status fields show the widest counts at once.
    main->TxCnt = 9999990;
    main->RxCnt = 9999990;
    main->Timer1Timer();

    // Each opener is a main-window handler run in turn to show a window; the trend window's opener
    // exists only in builds with VMS_WITH_TREND.
    const std::vector<std::function<void()>> openers{
        [&] { main->sBitBtn3Click(); },     [&] { main->btOutsClick(); },
        [&] { main->btShowMemoryClick(); }, [&] { main->sBitBtn1Click(); },
        [&] { main->sBitBtn2Click(); },     [&] { main->btAlarmiClick(); },
        [&] { main->btDebugClick(); },      [&] { main->btSettingsFileClick(); },
#ifdef VMS_WITH_TREND
        [&] { main->btTrendClick(); },
#endif
    };
    for (const auto& open : openers)
        open();
    // The info and about windows are made on the stack, parented to the main window, shown, and
    // destroyed when the row ends.
    TInfoForm info(main);
    info.Dev = main->CurrentDevice();
    info.show();
    TfrmAbout about(main);
    about.show();

    QStringList cut;
    // Each visible top-level window is checked only once it is exposed, so its layout has settled
    // at its final size; hidden ones are skipped.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QVERIFY(QTest::qWaitForWindowExposed(window));
        cut << cutTexts(window);
    }
    // All failures are gathered first and reported together, one per line, so one run lists every
    // cut text.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// Sets up an offscreen screen sized for the chosen scale before the application exists, then runs
// the test with the remaining arguments.
int main(int argc, char** argv)
{
    // "--scale F": the screen the tool meets at that scale (1366x768 at 1,
    // 1920x1080 at 1.25, 3840x2160 at 2), given to Qt as it starts.
    double scale = 1;
    // "--scale" and "-platform", each with its value, are consumed here; every other argument goes
    // on to QApplication and QTest.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc)
            scale = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "-platform") == 0 && i + 1 < argc)
            ++i; // the screen below takes the platform's place
        else
            arguments.push_back(argv[i]);
    }
    // A scale of 2 or more gives 3840x2160, one above 1 gives 1920x1080, any other 1366x768: 1.5
    // gives 1920x1080, and a value atof cannot read gives 0 and so 1366x768.
    const QSize screen = scale >= 2  ? QSize(3840, 2160)
                         : scale > 1 ? QSize(1920, 1080)
                                     : QSize(1366, 768);
    // Named relative to the working folder: the platform's arguments are
    // split at ':', a drive's too.
    QTemporaryFile config(QStringLiteral("textfit-screen-XXXXXX.json"));
    // Without the screen's file the test cannot start, so the program ends with 2 before any test
    // runs.
    if (!config.open())
        return 2;
    config.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, )"
                                R"("width": %1, "height": %2, "logicalDpi": 96}]})")
                     .arg(screen.width())
                     .arg(screen.height())
                     .toUtf8());
    // Flushed so the platform reads the whole file; the file stays open and existing until main
    // returns.
    config.flush();
    // The platform and the scale factor are read when the application starts, so both are set in
    // the environment before it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" +
                                   QFile::encodeName(QDir().relativeFilePath(config.fileName())));
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    // The count is passed by reference: QApplication may take out the arguments it uses, and QTest
    // then sees the same array.
    int count = static_cast<int>(arguments.size());
    // Set before the application exists, so fonts are measured at 96 dpi and only QT_SCALE_FACTOR
    // scales the windows.
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(count, arguments.data());
    TextFitTest test;
    return QTest::qExec(&test, count, arguments.data());
}

#include "TextFitTest.moc"
