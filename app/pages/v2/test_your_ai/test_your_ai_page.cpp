/*
 * Builds the test bench screen: a header, an intro, a question field with a round run button that
 * a spinner replaces while a test runs, an empty state, and a column of result blocks. Typing
 * flows into TestYourAiState through setQuestion, and Enter or the button starts the state's _run
 * coroutine. Each changed signal from the state calls _sync, which copies the running flag and the
 * question back into the widgets and builds blocks only for results not yet shown. The state
 * prepends results, so new blocks go in at the top and the column stays newest first.
 */
#include "pages/v2/test_your_ai/test_your_ai_page.h"

#include "pages/ai_suggestion_card.h"
#include "pages/v2/test_your_ai/test_your_ai_state.h"
#include "utils/task_start.h"
#include "utils/text_direction.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_screen_kit.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kLineHeight = 20;
constexpr int kFieldPadding = 18;
constexpr int kMaxLines = 4;
constexpr int kRunSize = 44;
constexpr int kSpinner = 20;
constexpr int kMarkSize = 30;
constexpr int kMarkIcon = 16;

// The shared look of the verdict panels and the no-knowledge panel: a faint wash of the colour
// under a stronger border of it, so red, amber and green panels differ only in hue.
CCPanelStyle tinted(const QColor &color) {
    CCPanelStyle s;
    s.fill = AppColors::withOpacity(color, 0.08);
    s.border = AppColors::withOpacity(color, 0.35);
    s.padding = QMarginsF(14, 12, 14, 12);
    return s;
}

// A mark on a tile beside a text, in one colour.
QWidget *markedText(const QString &icon, const QColor &color, QWidget *text) {
    // Takes over `text` by reparenting it into the box, which is why callers create their labels
    // with a null parent. The tile is top-aligned so it stays beside the first line when the text
    // wraps.
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new kit::IconTile(icon, color, kMarkSize, kMarkIcon, box), 0, Qt::AlignTop);
    text->setParent(box);
    row->addWidget(text, 1);
    return box;
}

} // namespace

// The state is a child of the page, so the results it holds last only as long as this page.
TestYourAiPage::TestYourAiPage(QWidget *parent)
    : QWidget(parent), _state(new TestYourAiState(this)) {
    setObjectName(QStringLiteral("TestYourAiPage"));
    setAccessibleName(QString::fromLatin1(TestYourAiState::kTitle));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(kit::kFieldGap);
    root->addWidget(new kit::ScreenHeader(QString::fromLatin1(TestYourAiState::kTitle), this));
    const kit::ScrollColumn scroll = kit::scrollColumn(this);
    root->addWidget(scroll.area, 1);
    QVBoxLayout *col = scroll.column;
    QWidget *content = scroll.content;

    col->addWidget(
        kit::label(QString::fromUtf8(TestYourAiState::kIntro), AppType::body(), content));

    auto *inputRow = new QHBoxLayout;
    inputRow->setSpacing(10);
    _question = new QPlainTextEdit(content);
    _question->setObjectName(QStringLiteral("testQuestion"));
    _question->setPlaceholderText(QString::fromUtf8(TestYourAiState::kHint));
    _question->setAccessibleName(QString::fromUtf8(TestYourAiState::kHint));
    // Tab moves focus instead of inserting a tab character, so the keyboard can reach the run
    // button.
    _question->setTabChangesFocus(true);
    _question->setFont(AppType::body().withColor(AppColors::ink).font());
    // The field grows from one line to kMaxLines lines: 20 + 18 = 38 pixels up to 4 × 20 + 18 = 98
    // pixels; past that it scrolls.
    _question->setMinimumHeight(kLineHeight + kFieldPadding);
    _question->setMaximumHeight(kMaxLines * kLineHeight + kFieldPadding);
    // The page watches the field's keys so that Enter runs the test; see eventFilter.
    _question->installEventFilter(this);
    // Each edit picks the field's direction from its text, so an Arabic question lays out right to
    // left, and sets it only when it differs. The text then goes to the state, which ignores text
    // it already has, so _sync writing the same text back does not loop.
    connect(_question, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = _question->toPlainText();
        const Qt::LayoutDirection dir = ccDirOf(text);
        if (_question->layoutDirection() != dir)
            _question->setLayoutDirection(dir);
        _state->setQuestion(text);
    });
    inputRow->addWidget(_question, 1);
    CCIconButtonStyle runStyle;
    runStyle.size = kRunSize;
    runStyle.radius = kRunSize / 2.0;
    runStyle.fill = AppColors::gold;
    runStyle.border = AppColors::gold;
    runStyle.iconColor = AppColors::onGold;
    _run = new CCIconButton(
        QStringLiteral("send-horizontal"), QString::fromLatin1(TestYourAiState::kRunLabel),
        [this] { tasks::start(_state->_run()); }, runStyle, content);
    _run->setObjectName(QStringLiteral("runTest"));
    _spinner = new CCSpinner(kSpinner, content);
    inputRow->addWidget(_run, 0, Qt::AlignBottom);
    inputRow->addWidget(_spinner, 0, Qt::AlignCenter);
    col->addLayout(inputRow);

    _empty = new CCEmptyState({QStringLiteral("flask-conical"),
                               QString::fromLatin1(TestYourAiState::kEmptyTitle),
                               QString::fromUtf8(TestYourAiState::kEmptyText), AppColors::gold},
                              nullptr, content);
    col->addWidget(_empty);
    _results = new QVBoxLayout;
    _results->setSpacing(kit::kSectionGap);
    col->addLayout(_results);
    col->addStretch(1);

    // Connecting before open() lets any change emitted while opening reach _sync; the explicit
    // _sync afterwards draws the first state in every case.
    connect(_state, &TestYourAiState::changed, this, &TestYourAiPage::_sync);
    _state->open();
    _sync();
}

TestYourAiPage::~TestYourAiPage() {
    // The state is a child and is destroyed only after this destructor's body; cutting its
    // connections first keeps anything it emits during teardown from reaching _sync on a
    // half-destroyed page.
    disconnect(_state, nullptr, this, nullptr);
}

bool TestYourAiPage::eventFilter(QObject *watched, QEvent *event) {
    // Enter asks; Shift+Enter starts a new line.
    if (watched == _question && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Enter is the keypad key and Key_Return the main one; both run the test.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            tasks::start(_state->_run());
            // Returning true swallows the key, so no newline reaches the field.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Builds the block for results()[index]: the question in bold with its own text direction, the
// latency when known, then either the red no-knowledge panel with its Add knowledge button or the
// suggestion card with its verdict panel. A result with neither gets only its head line. The
// accessible name joins the question with the panel's headline or verdict, so a screen reader
// hears the outcome too.
QWidget *TestYourAiPage::_block(int index) {
    const TestYourAiState::_TestResult &r = _state->results().at(index);
    auto *block = new QWidget;
    auto *col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *head = new QHBoxLayout;
    auto *question = kit::label(r.question, AppType::body().withWeight(700), block);
    question->setLayoutDirection(ccDirOf(r.question));
    head->addWidget(question, 1);
    const QString latency = TestYourAiState::latencyText(r.latencyMs);
    // latencyText is empty for 0, which is what no-knowledge results carry, so those show no time.
    if (!latency.isEmpty())
        head->addWidget(kit::label(
            latency, AppType::mono().withSize(12).withColor(AppColors::muted), block, 1));
    col->addLayout(head);
    QStringList spoken{r.question};
    if (r.noKnowledge) {
        auto *panel = new QWidget;
        auto *p = new QVBoxLayout(panel);
        p->setContentsMargins(0, 0, 0, 0);
        p->setSpacing(8);
        p->addWidget(markedText(QStringLiteral("search-x"), AppColors::red,
                                kit::label(QString::fromLatin1(TestYourAiState::kNoKnowledgeTitle),
                                           AppType::titleMd(), nullptr)));
        p->addWidget(kit::label(QString::fromLatin1(TestYourAiState::kNoKnowledgeText),
                                AppType::body(), panel));
        auto *add = new CCPrimaryButton(
            QString::fromLatin1(TestYourAiState::kAddKnowledge), [this] { _state->addKnowledge(); },
            panel);
        add->setObjectName(QStringLiteral("addKnowledge"));
        p->addWidget(add);
        col->addWidget(new CCPanel(panel, tinted(AppColors::red), block));
        spoken << QString::fromLatin1(TestYourAiState::kNoKnowledgeTitle);
    } else if (r.suggestion) {
        col->addWidget(new AiSuggestionCard(*r.suggestion, true, {}, block));
        const auto verdict = TestYourAiState::_verdictPanel(*r.suggestion);
        col->addWidget(new CCPanel(markedText(verdict.icon, verdict.color,
                                              kit::label(verdict.text, AppType::body(), nullptr)),
                                   tinted(verdict.color), block));
        spoken << verdict.text;
    }
    block->setAccessibleName(spoken.join(QStringLiteral(". ")));
    return block;
}

void TestYourAiPage::_sync() {
    const bool running = _state->running();
    _run->setEnabled(!running);
    _run->setVisible(!running);
    _spinner->setVisible(running);
    if (_question->toPlainText() != _state->question())
        _question->setPlainText(_state->question());
    // Results only grow at the front, so the difference in counts is how many at the head are new;
    // if results shrink the count goes negative and nothing is built. Building from fresh - 1 down
    // to 0 and inserting each at the top leaves the newest first: with two new results, index 1
    // goes in, then index 0 above it.
    const int fresh = int(_state->results().size() - _blocks.size());
    for (int i = fresh - 1; i >= 0; --i) {
        QWidget *block = _block(i);
        // The column's parent widget is the scroll content, which then owns the block.
        block->setParent(_results->parentWidget());
        _results->insertWidget(0, block);
        _blocks.prepend(block);
    }
    // The empty state shows only until the first result exists.
    _empty->setVisible(_state->results().isEmpty());
}
