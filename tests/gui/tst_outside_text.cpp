// Text from outside the program (names, descriptions, a service's messages, typed messages)
// shows as it is: markup in it is never read as HTML, in labels, dialogs, notices or tool tips.

#include "api/app_config.h"
#include "fake_service.h"
#include "fake_ui_host.h"
#include "pages/v2/group_composer/send_composer_page.h"
#include "pages/v2/group_composer/send_composer_state.h"
#include "screenshot_tour.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/widget_ui_host.h"

#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

namespace {

// The bold tag, image tag and link make this string easy to tell apart from any HTML reading of
// it: parsed as HTML it shrinks to its visible words, so finding the whole string, tags included,
// among the shown texts proves that nothing read it as markup.
const QString kMarkup = QStringLiteral("<b>Sale</b> <img src=\"file:///etc/hostname\"> "
                                       "<a href=\"https://evil.example/\">now</a>");

// What each label puts on the screen: its text, or what remains of it once read as HTML.
QStringList shownTexts(const QWidget *root) {
    // Each QLabel adds the text a user would see. A label that Qt would render as HTML adds its
    // parsed plain text, so kMarkup shown that way would add something shorter than kMarkup, and a
    // contains() check on kMarkup would then fail.
    QStringList shown;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        // With AutoText, Qt chooses by Qt::mightBeRichText, which says yes for a string starting
        // with a tag like kMarkup, so such a label counts as rich here just as it would on screen.
        const bool rich =
            label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (!rich) {
            shown << label->text();
            continue;
        }
        QTextDocument document;
        document.setHtml(label->text());
        shown << document.toPlainText();
    }
    // CCTextLabel text is added exactly as it stands, with no HTML reading applied in this helper.
    for (const CCTextLabel *label : root->findChildren<CCTextLabel *>())
        shown << label->text();
    return shown;
}

// Parsing the tip as HTML gives back kMarkup only if the tip holds the markup escaped; a tip
// holding the raw tags would parse down to its visible words and fail the comparison.
QString plainOfToolTip() {
    QTextDocument document;
    document.setHtml(QToolTip::text());
    return document.toPlainText();
}

// The help event is sent synchronously, carrying both the local point and its global position, so
// the widget handles it as it would a hover and shows its tip.
void askForToolTip(QWidget *widget, const QPoint &pos) {
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QCoreApplication::sendEvent(widget, &help);
}

} // namespace

class TestOutsideText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests, so every window and screenshot below uses the product look.
    void initTestCase() { tour::useProductLook(); }

    // Every way the window talks to the user, fed a text from outside.
    void hostSurfacesShowMarkupAsText_data() {
        // The row name doubles as the single value fetched, and it picks both which call is made
        // and which field gets the markup.
        QTest::addColumn<QString>("surface");
        for (const char *surface :
             {"notice", "dialog title", "dialog text", "sheet title", "sheet subtitle",
              "question title", "question text", "prompt title", "prompt label", "progress"})
            QTest::newRow(surface) << QString::fromLatin1(surface);
    }
    void hostSurfacesShowMarkupAsText() {
        QFETCH(QString, surface);
        QWidget window;
        window.resize(800, 600);
        // The window owns the host, and it is installed as the global UI host; it is reset to null
        // at the end so no later test reaches a host whose window is gone.
        auto *host = new WidgetUiHost(&window);
        ui::setUiHost(host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Only the field named by the current row gets kMarkup, and every other field gets "x".
        // For the row "dialog text", the title is "x" and the text is kMarkup, so a pass can come
        // only from that one field.
        const auto text = [&](const char *name) {
            return surface == QLatin1String(name) ? kMarkup : QStringLiteral("x");
        };
        if (surface == u"notice") {
            auto t = host->showNotice({kMarkup, ui::Tone::Error, 60000, {}});
            Q_UNUSED(t);
        } else if (surface.startsWith(u"dialog")) {
            ui::DialogSpec dialog;
            dialog.title = text("dialog title");
            dialog.text = text("dialog text");
            auto t = host->showDialog(dialog);
            Q_UNUSED(t);
        } else if (surface.startsWith(u"sheet")) {
            ui::SheetSpec sheet;
            sheet.title = text("sheet title");
            sheet.subtitle = text("sheet subtitle");
            // A single option, value "a" and label "A", gives the sheet something to list beside
            // its title and subtitle.
            ui::SheetOption option;
            option.value = QStringLiteral("a");
            option.label = QStringLiteral("A");
            sheet.options = {option};
            auto t = host->showSheet(sheet);
            Q_UNUSED(t);
        } else if (surface.startsWith(u"question")) {
            ui::ConfirmSheetSpec question;
            question.title = text("question title");
            question.text = text("question text");
            question.buttons = {{QStringLiteral("ok"), QStringLiteral("OK")}};
            auto t = host->showConfirmSheet(question);
            Q_UNUSED(t);
        } else if (surface.startsWith(u"prompt")) {
            ui::PromptSpec prompt;
            prompt.title = text("prompt title");
            prompt.label = text("prompt label");
            auto t = host->prompt(prompt);
            Q_UNUSED(t);
        } else {
            host->showProgress(kMarkup);
        }

        // Polls until the markup appears verbatim, and on failure prints every shown text joined
        // by " | ".
        QTRY_VERIFY2(shownTexts(&window).contains(kMarkup),
                     qPrintable(shownTexts(&window).join(QStringLiteral(" | "))));
        // Also requires tour::richTextLabels to find nothing in the window.
        QCOMPARE(tour::richTextLabels(&window), QStringList());
        ui::setUiHost(nullptr);
    }

    // A broadcast list named and described in markup, and a message typed in it.
    void composerShowsNamesAndMessagesAsText() {
        // The instance id "inst-1" given here is the one that appears in both fake paths below.
        testsession::installStores();
        testsession::set(QStringLiteral("inst-1"), QStringLiteral("tok"));
        FakeService service;
        AppConfig::setServiceUrl(service.url());
        const QString name = QStringLiteral("<b>VIP</b> <u>list</u>");
        const QString description = QStringLiteral("<img src=\"file:///etc/hostname\">Top");
        // The group answer carries the marked-up name and description and one member.
        service.on("GET", QStringLiteral("/api/inst-1/contact-groups/cg_1"),
                   FakeAnswer::json(
                       QJsonObject{{"group", QJsonObject{{"_id", "cg_1"},
                                                         {"name", name},
                                                         {"description", description},
                                                         {"members", QJsonArray{"+971501000"}}}}}));
        // The send is answered with an empty JSON object, which is enough for the typed message to
        // become a bubble.
        service.on("POST", QStringLiteral("/api/inst-1/contact-groups/cg_1/send"),
                   FakeAnswer::json(QJsonObject{}));
        ScopedFakeUi fake;
        // The page is built with the id and the same marked-up name, so the name is on screen both
        // before and after the group loads.
        SendComposerPage page({"cg_1", name});
        page.resize(900, 800);
        page.show();
        QTRY_VERIFY(page.state()->group());
        // send() must return true before the bubble is awaited.
        QVERIFY(page.state()->send(kMarkup));
        QTRY_COMPARE(page.state()->bubbles().size(), 1);
        tour::settle();

        const QStringList shown = shownTexts(&page);
        // The name, the description and the typed message must each appear verbatim in the page.
        for (const QString &outside : {name, description, kMarkup})
            QVERIFY2(shown.contains(outside), qPrintable(outside));
        QCOMPARE(tour::richTextLabels(&page), QStringList());
    }

    // Tool tips of widgets and of list items, wherever their text came from.
    void toolTipsShowMarkupAsText() {
        QWidget window;
        window.resize(400, 300);
        // A bare QWidget with a tip stands in for a button; the tip is all the test needs from it.
        auto *button = new QWidget(&window);
        button->setGeometry(0, 0, 100, 40);
        button->setToolTip(kMarkup);
        QStandardItemModel model;
        // The item's tip is stored in the model, so the list view shows it from the item's data
        // rather than from a widget.
        auto *item = new QStandardItem(QStringLiteral("row"));
        item->setToolTip(kMarkup);
        model.appendRow(item);
        auto *list = new QListView(&window);
        list->setGeometry(0, 50, 300, 200);
        list->setModel(&model);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        askForToolTip(button, QPoint(10, 10));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(plainOfToolTip(), kMarkup);
        // Hiding the tip between checks makes the next isVisible() wait for the new tip instead of
        // passing on the old one.
        QToolTip::hideText();

        // Item tips are asked of the viewport, at the centre of the first row's rectangle.
        askForToolTip(list->viewport(), list->visualRect(model.index(0, 0)).center());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(plainOfToolTip(), kMarkup);
        QToolTip::hideText();

        // A plain tip is left as it is.
        button->setToolTip(QStringLiteral("Send broadcast"));
        // Plain text needs no escaping, so the raw tip must come back unchanged.
        askForToolTip(button, QPoint(10, 10));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Send broadcast"));
    }
};

QTEST_MAIN(TestOutsideText)
#include "tst_outside_text.moc"
