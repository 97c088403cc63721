/*
 * Holds the AI draft card's logic, apart from any widget. It keeps two drafts: `_rendered`, the
 * one shown, and `_newest`, the latest one given. While an edit is open, a newer draft is held
 * back behind `_newerAvailable` until the edit ends. The chips, lines, accent and action row are
 * all derived from the shown draft and its safety verdict. press sends each button to its action
 * through _run, which stores a single busy name so that only one action runs at a time. Every
 * change of state emits `changed`, which the card answers by rendering again.
 */
#include "pages/ai_suggestion_card_state.h"

#include "theme/app_colors.h"
#include "utils/text_direction.h"

#include <QPointer>

namespace {

// Fixed two decimals, rounding: 0.8765 gives "0.88".
QString twoDecimals(double v) {
    return QString::number(v, 'f', 2);
}

struct ReasonText {
    const char *code;
    const char16_t *english;
    const char16_t *arabic;
};

// Maps each safety reason code to its English and Arabic line; a code not listed here produces no
// line.
constexpr ReasonText kReasons[] = {
    {SuggestionSafety::kLowRetrievalScore, u"Low match with your knowledge — review carefully",
     u"تطابق ضعيف مع معرفتك — راجِع بعناية"},
    {SuggestionSafety::kUngrounded, u"The AI wasn't sure your knowledge answered this",
     u"الذكاء الاصطناعي لم يكن متأكداً أن معرفتك تجيب على هذا"},
    {SuggestionSafety::kUnverifiedNumber, u"Contains a number not found in your knowledge",
     u"يحتوي على رقم غير موجود في معرفتك"},
};

} // namespace

// Both copies start as the given draft. A read-only card starts with its grounding open, and since
// toggleGrounded refuses in read-only mode, it stays open.
AiSuggestionCardState::AiSuggestionCardState(PendingSuggestion suggestion, bool readOnly,
                                             Actions actions, QObject *parent)
    : ScreenState(parent), _rendered(suggestion), _newest(std::move(suggestion)),
      _groundedOpen(readOnly), _readOnly(readOnly), _actions(std::move(actions)) {
    open();
}

// It compares against the shown draft, not the newest, so the same draft repeated while an edit is
// open sets `_newest` again and emits again.
void AiSuggestionCardState::setSuggestion(const PendingSuggestion &suggestion) {
    if (suggestion.isSameDraft(_rendered))
        return;
    _newest = suggestion;
    // An open edit is not disturbed; the newer draft waits until the edit is cancelled.
    if (_editing) {
        _newerAvailable = true;
    } else {
        _rendered = suggestion;
        _newerAvailable = false;
    }
    Q_EMIT changed();
}

// Equal text emits nothing, which stops the edit field's own textChanged from causing another
// render.
void AiSuggestionCardState::setEditText(const QString &text) {
    if (text == _editText)
        return;
    _editText = text;
    Q_EMIT changed();
}

// The handoff verdict is red and weak is amber; strong, and any verdict not listed, is gold.
QColor AiSuggestionCardState::_accent() const {
    const QString verdict = _safety().verdict;
    if (verdict == QLatin1String(SuggestionSafety::kHandoff))
        return AppColors::red;
    if (verdict == QLatin1String(SuggestionSafety::kWeak))
        return AppColors::amber;
    return AppColors::gold;
}

// The check ignores case, so "AR-eg" and "ar" both count as Arabic.
bool AiSuggestionCardState::_isArabic() const {
    return _rendered.language.toLower().startsWith(QLatin1String("ar"));
}

QString AiSuggestionCardState::languageChip() const {
    return _rendered.language.toUpper();
}

// No top score means no chip; 0.876 gives "MATCH 0.88".
std::optional<QString> AiSuggestionCardState::matchChip() const {
    if (!_rendered.topScore)
        return std::nullopt;
    return QStringLiteral("MATCH ") + twoDecimals(*_rendered.topScore);
}

// 1 gives "Grounded in 1 knowledge item" and 3 gives "... 3 knowledge items"; no items gives an
// empty text, which hides the line.
QString AiSuggestionCardState::groundedLine() const {
    const auto n = _rendered.knowledgeItemsUsed.size();
    if (n == 0)
        return {};
    return QStringLiteral("Grounded in %1 knowledge %2")
        .arg(n)
        .arg(n == 1 ? QStringLiteral("item") : QStringLiteral("items"));
}

QList<AiSuggestionCardState::GroundedItem> AiSuggestionCardState::groundedItems() const {
    QList<GroundedItem> items;
    for (const auto &k : _rendered.knowledgeItemsUsed) {
        GroundedItem item;
        item.title = k.title;
        item.rtl = ccIsRtl(k.title);
        if (k.score)
            item.score = twoDecimals(*k.score);
        items.append(item);
    }
    return items;
}

// Lines keep the order of the verdict's reasons, in Arabic when the draft's language is Arabic.
QStringList AiSuggestionCardState::reasonLines() const {
    const bool arabic = _isArabic();
    const QString rulePrefix = QString::fromLatin1(SuggestionSafety::kHandoffRulePrefix);
    QStringList lines;
    for (const QString &reason : _safety().reasons) {
        // A handoff rule reason carries the rule's text after the prefix, which is shown after a
        // fixed label.
        if (reason.startsWith(rulePrefix)) {
            const QString rule = reason.mid(rulePrefix.size());
            lines << (arabic ? QStringLiteral("تطابق قاعدة التحويل: ")
                             : QStringLiteral("Matches your handoff rule: ")) +
                         rule;
            continue;
        }
        // The first code that matches wins; an unknown code adds nothing.
        for (const auto &r : kReasons) {
            if (reason == QLatin1String(r.code)) {
                lines << QString::fromUtf16(arabic ? r.arabic : r.english);
                break;
            }
        }
    }
    return lines;
}

Qt::LayoutDirection AiSuggestionCardState::reasonsDirection() const {
    return _isArabic() ? Qt::RightToLeft : Qt::LeftToRight;
}

// While the edit text is empty, the direction comes from the draft so that the empty field already
// faces the right way.
Qt::LayoutDirection AiSuggestionCardState::editDirection() const {
    return ccDirOf(_editText.isEmpty() ? _rendered.text : _editText);
}

// A read-only card has no buttons, and an open edit offers only SendEdited and CancelEdit.
QList<AiSuggestionCardState::RowButton> AiSuggestionCardState::actionRow() const {
    if (_readOnly)
        return {};
    if (_editing) {
        return {{Button::SendEdited, ButtonStyle::PrimaryGold, QStringLiteral("Send edited")},
                {Button::CancelEdit, ButtonStyle::Icon, QStringLiteral("Cancel edit")}};
    }
    const RowButton edit{Button::Edit, ButtonStyle::Icon, QStringLiteral("Edit")};
    const RowButton regenerate{Button::Regenerate, ButtonStyle::Icon, QStringLiteral("Regenerate")};
    const RowButton dismiss{Button::Dismiss, ButtonStyle::Icon, QStringLiteral("Dismiss")};
    const QString verdict = _safety().verdict;
    // A strong draft leads with a gold Send and puts Handoff last as a plain icon.
    if (verdict == QLatin1String(SuggestionSafety::kStrong)) {
        return {{Button::Send, ButtonStyle::PrimaryGold, QStringLiteral("Send")},
                edit,
                regenerate,
                dismiss,
                {Button::Handoff, ButtonStyle::Icon, QStringLiteral("Handoff")}};
    }
    const RowButton handoff{Button::Handoff, ButtonStyle::PrimaryAccent, QStringLiteral("Handoff")};
    const RowButton send{Button::Send, ButtonStyle::Outlined, QStringLiteral("Send")};
    // A weak draft leads with Handoff and puts an outlined Send second.
    if (verdict == QLatin1String(SuggestionSafety::kWeak))
        return {handoff, send, edit, regenerate, dismiss};
    // Any other verdict, handoff included, puts Send last.
    return {handoff, edit, regenerate, dismiss, send};
}

// Any busy action, or read-only mode, disables every button.
bool AiSuggestionCardState::buttonEnabled(Button b) const {
    // Send needs its action, but Edit, Regenerate and Dismiss are enabled without one; _run
    // ignores an empty action.
    if (!_busy.isEmpty() || _readOnly)
        return false;
    switch (b) {
    case Button::Send:
    case Button::SendEdited:
        return bool(_actions.onSend);
    case Button::Handoff: {
        // Only the primary handoff needs its action; the icon one simply does nothing.
        for (const auto &r : actionRow()) {
            if (r.button == Button::Handoff && r.style == ButtonStyle::PrimaryAccent)
                return bool(_actions.onHandoff);
        }
        return true;
    }
    default:
        return true;
    }
}

// Only the button of the running action shows the ring; Edit and CancelEdit never do.
bool AiSuggestionCardState::buttonBusy(Button b) const {
    switch (b) {
    case Button::Send:
    case Button::SendEdited:
        return _busy == QLatin1String("send");
    case Button::Regenerate:
        return _busy == QLatin1String("regenerate");
    case Button::Dismiss:
        return _busy == QLatin1String("dismiss");
    case Button::Handoff:
        return _busy == QLatin1String("handoff");
    default:
        return false;
    }
}

// The enabled check is repeated here, so calling press directly on a disabled button does nothing.
QCoro::Task<> AiSuggestionCardState::press(Button b) {
    if (!buttonEnabled(b))
        co_return;
    switch (b) {
    case Button::Send:
    case Button::SendEdited:
        co_await _sendCurrent();
        break;
    case Button::Edit:
        _startEdit();
        break;
    case Button::CancelEdit:
        _cancelEdit();
        break;
    case Button::Regenerate:
    case Button::Dismiss:
    case Button::Handoff: {
        const QString name = b == Button::Regenerate ? QStringLiteral("regenerate")
                             : b == Button::Dismiss  ? QStringLiteral("dismiss")
                                                     : QStringLiteral("handoff");
        // The action is copied out of `_actions`, so the call uses the one that was set when the
        // button was pressed.
        Action action = b == Button::Regenerate ? _actions.onRegenerate
                        : b == Button::Dismiss  ? _actions.onDismiss
                                                : _actions.onHandoff;
        co_await _run(name, std::move(action));
        break;
    }
    }
}

// Sends the edit text while editing, otherwise the shown draft as it is.
QCoro::Task<> AiSuggestionCardState::_sendCurrent() {
    if (!_actions.onSend)
        co_return;
    const SendAction send = _actions.onSend;
    // Only the edit text is trimmed; a shown draft is sent untrimmed.
    const QString text = _editing ? _editText.trimmed() : _rendered.text;
    if (_editing && text.isEmpty())
        co_return;
    // Both sides are trimmed before comparing: with a draft of "Hi " and an edit of "Hi", `edited`
    // is false.
    const bool edited = _editing && text != _rendered.text.trimmed();
    // Named, not built inside the co_await: temporaries there are not safe with every compiler.
    const QString name = QStringLiteral("send");
    // The text, flag and draft are captured by value, so a newer draft shown while the send runs
    // does not change what is sent.
    std::function<QCoro::Task<>()> action = [send, text, edited, draft = _rendered] {
        return send(text, edited, draft);
    };
    co_await _run(name, std::move(action));
}

// The edit starts from the shown draft's text.
void AiSuggestionCardState::_startEdit() {
    if (!_busy.isEmpty() || _readOnly)
        return;
    _editText = _rendered.text;
    _editing = true;
    // The order matters: `changed` shows the field first, then editStarted fills it and gives it
    // focus.
    Q_EMIT changed();
    Q_EMIT editStarted();
}

// Unlike _startEdit, this is not blocked by a busy action and uses the given text rather than the
// draft's.
void AiSuggestionCardState::resumeEdit(const QString &text) {
    if (_readOnly)
        return;
    _editText = text;
    _editing = true;
    Q_EMIT changed();
    Q_EMIT editStarted();
}

// Refused while an action runs, so a send cannot lose its edit halfway.
void AiSuggestionCardState::_cancelEdit() {
    if (!_busy.isEmpty())
        return;
    _editing = false;
    // Leaving the edit applies the newer draft that was held back.
    if (_newerAvailable) {
        _rendered = _newest;
        _newerAvailable = false;
    }
    Q_EMIT changed();
}

void AiSuggestionCardState::toggleGrounded() {
    if (_readOnly)
        return;
    _groundedOpen = !_groundedOpen;
    Q_EMIT changed();
}

// Works only when a newer draft is held and no edit is open.
void AiSuggestionCardState::showNewest() {
    if (!_newerAvailable || _editing)
        return;
    _rendered = _newest;
    _newerAvailable = false;
    Q_EMIT changed();
}

// Runs one named action while the card shows it as busy.
QCoro::Task<> AiSuggestionCardState::_run(QString name, std::function<QCoro::Task<>()> action) {
    // An empty action, or another action still running, is ignored without any signal.
    if (!action || !_busy.isEmpty())
        co_return;
    // The pointer lets the error path below check whether this object still exists.
    QPointer self(this);
    // Busy is set and signalled before the action starts, so the buttons disable and the ring
    // shows at once.
    _busy = name;
    Q_EMIT changed();
    bool stillHere = false;
    try {
        // The card may go with its draft while the action runs.
        stillHere = co_await guarded(action());
    } catch (...) {
        // A failing action must not leave every button disabled; the failure goes on up.
        if (self) {
            self->_busy.clear();
            Q_EMIT self->changed();
        }
        throw;
    }
    // If the card is gone, no member of it is touched.
    if (!stillHere)
        co_return;
    _busy.clear();
    Q_EMIT changed();
}
