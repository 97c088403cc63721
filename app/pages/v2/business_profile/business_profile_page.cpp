/*
 * Builds the business profile settings page and keeps it in step with a BusinessProfileState. The
 * constructor stacks three faces (a spinner, a scroll column of fields and a load-failed face) and
 * wires each control's edits to a state setter. Every changed signal from the state runs _sync,
 * which writes the state's values back into the widgets. _text registers each text field under its
 * state key so _sync can refresh it. The working-hours chips start the state's _pickTime
 * coroutine, which asks for a time through the picker the constructor hands the state.
 */
#include "pages/v2/business_profile/business_profile_page.h"

#include "pages/v2/business_profile/business_profile_state.h"
#include "utils/task_start.h"
#include "widgets/cc_buttons.h"
#include "widgets/cc_empty.h"
#include "widgets/cc_panel.h"
#include "widgets/cc_screen_kit.h"
#include "widgets/cc_segmented_control.h"
#include "widgets/cc_settings_chrome.h"
#include "widgets/cc_spinner.h"
#include "widgets/cc_text_label.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <tuple>

namespace {

constexpr int kSpinner = 28;
constexpr int kDayNameWidth = 96;
constexpr int kExplainerIcon = 18;
constexpr int kExplainerTile = 34;

// Turns plain labels into segments that carry only the label, with the other two members left
// empty, for the language and tone controls.
QList<CCSegment> segmentsOf(const QStringList &labels) {
    QList<CCSegment> out;
    for (const QString &label : labels)
        out.append({label, std::nullopt, QString()});
    return out;
}

} // namespace

BusinessProfilePage::BusinessProfilePage(QWidget *parent)
    : QWidget(parent), _state(new BusinessProfileState(this)) {
    setObjectName(QStringLiteral("BusinessProfilePage"));
    setAccessibleName(QString::fromLatin1(BusinessProfileState::kTitle));
    // The state asks for a time through this callback when an hours chip is clicked, passing the
    // current value as the starting time, so the dialog opens over this page.
    _state->setTimePicker([this](QTime initial) { return kit::pickTime(this, initial); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(kit::kFieldGap);
    root->addWidget(new kit::ScreenHeader(QString::fromLatin1(BusinessProfileState::kTitle), this));
    _stack = new QStackedWidget(this);
    _progress = new CCSpinner(kSpinner, _stack);
    const kit::ScrollColumn scroll = kit::scrollColumn(_stack);
    _content = scroll.area;
    // The order of these additions fixes which face each index from settings::loadFace shows in
    // _sync: spinner, content, then the failed face.
    _stack->addWidget(_progress);
    _stack->addWidget(_content);
    _failed = settings::loadFailedFace(
        QString::fromUtf8(BusinessProfileState::kLoadFailedTitle),
        QString::fromLatin1(BusinessProfileState::kLoadFailedText), [this] { _state->retry(); },
        _stack);
    _stack->addWidget(_failed);
    root->addWidget(_stack, 1);
    QVBoxLayout *col = scroll.column;
    QWidget *content = scroll.content;

    // Explainer.
    auto *explainer = new QWidget;
    auto *explainerRow = new QHBoxLayout(explainer);
    explainerRow->setContentsMargins(0, 0, 0, 0);
    explainerRow->setSpacing(12);
    explainerRow->addWidget(new kit::IconTile(QStringLiteral("building-2"), AppColors::gold,
                                              kExplainerTile, kExplainerIcon, explainer),
                            0, Qt::AlignTop);
    explainerRow->addWidget(
        kit::label(QStringLiteral("Tell us who your business is. Your AI assistant will use this "
                                  "identity \u2014 hours, language, and tone \u2014 when it starts "
                                  "replying for you in a later update."),
                   AppType::body(), explainer),
        1);
    col->addWidget(new CCPanel(explainer, kit::panelStyle(), content));

    // Both helpers capture col and content by reference and are only called while the constructor
    // runs.
    const auto section = [&](const char *title) {
        col->addSpacing(kit::kSectionGap - kit::kFieldGap);
        col->addWidget(kit::sectionLabel(QString::fromLatin1(title), content));
    };
    // The control is reparented into the scroll content because _text and the drop-downs are
    // created without a parent.
    const auto labelled = [&](const QString &label, QWidget *control) {
        col->addWidget(kit::fieldLabel(label, content));
        control->setParent(content);
        col->addWidget(control);
    };

    section("Identity");
    labelled(QStringLiteral("Business name"),
             _text(BusinessProfileState::kBusinessName, QStringLiteral("Business name"),
                   QStringLiteral("e.g. Glow Salon"), 1, true, false));
    QList<kit::DropDown::Option> industries;
    // industries and industryLabels are read in parallel by index. The loop runs over industries,
    // so the labels list must be at least as long.
    for (int i = 0; i < CompanyProfile::industries().size(); ++i)
        industries.append(
            {CompanyProfile::industries().at(i), CompanyProfile::industryLabels().at(i)});
    _industry = new kit::DropDown(QStringLiteral("Industry"), industries);
    connect(_industry, &kit::DropDown::chosen, this,
            [this](const QString &v) { _state->setIndustry(v); });
    labelled(QStringLiteral("Industry"), _industry);
    labelled(QStringLiteral("Description"),
             _text(BusinessProfileState::kDescription, QStringLiteral("Description"),
                   QStringLiteral("Short \"who we are\" the AI will use later"), 3, true, false));

    section("Location & time");
    auto *place = new QWidget(content);
    auto *placeRow = new QHBoxLayout(place);
    placeRow->setContentsMargins(0, 0, 0, 0);
    placeRow->setSpacing(kit::kFieldGap);
    // Country and city each get a labelled single-line box, and the boxes share one row with equal
    // stretch. Each tuple holds the state key, the field label and the hint.
    for (const auto &[key, label, hint] :
         {std::tuple{BusinessProfileState::kCountry, "Country", "UAE"},
          std::tuple{BusinessProfileState::kCity, "City", "Dubai"}}) {
        auto *box = new QWidget(place);
        auto *boxCol = new QVBoxLayout(box);
        boxCol->setContentsMargins(0, 0, 0, 0);
        boxCol->setSpacing(6);
        boxCol->addWidget(kit::fieldLabel(QString::fromLatin1(label), box));
        QWidget *edit =
            _text(key, QString::fromLatin1(label), QString::fromLatin1(hint), 1, false, false);
        edit->setParent(box);
        boxCol->addWidget(edit);
        placeRow->addWidget(box, 1);
    }
    col->addWidget(place);
    labelled(QStringLiteral("Address"),
             _text(BusinessProfileState::kAddress, QStringLiteral("Address"),
                   QStringLiteral("Street / area / unit"), 1, true, false));
    // The zone list narrows as the user types into it.
    _timezone = new QComboBox;
    // NoInsert keeps typed text from ever becoming a new item, so the list stays exactly
    // timeZones().
    _timezone->setEditable(true);
    _timezone->setInsertPolicy(QComboBox::NoInsert);
    _timezone->addItems(BusinessProfileState::timeZones());
    _timezone->setMaxVisibleItems(kit::kMenuMaxHeight / 28);
    _timezone->setAccessibleName(QStringLiteral("Timezone"));
    _timezone->lineEdit()->setPlaceholderText(
        QString::fromLatin1(BusinessProfileState::kTimezoneHint));
    _timezone->lineEdit()->setAccessibleName(QStringLiteral("Search a timezone"));
    // Contains-matching, case-insensitive: typing "dub" lists every zone whose name contains "Dub"
    // anywhere, not only at the start.
    _timezone->completer()->setCompletionMode(QCompleter::PopupCompletion);
    _timezone->completer()->setFilterMode(Qt::MatchContains);
    _timezone->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // The field starts with no zone. _sync then selects the state's zone once the state has
    // loaded.
    _timezone->setCurrentIndex(-1);
    connect(_timezone, &QComboBox::activated, this, [this](int index) {
        // An activation with no row (index -1) clears the state's zone.
        _state->setTimezone(index < 0 ? QString() : _timezone->itemText(index));
    });
    // The completer's popup lists a filtered model whose rows don't match the combo's indices, so
    // the chosen zone is taken by its text.
    connect(_timezone->completer(), qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &zone) { _state->setTimezone(zone); });
    // Text set another way than by choosing (assistive technology, a paste) counts once it
    // names a zone, or is cleared; anything between is a search still being typed.
    connect(_timezone, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (text.isEmpty() || BusinessProfileState::timeZones().contains(text))
            _state->setTimezone(text);
    });
    labelled(QStringLiteral("Timezone"), _timezone);

    section("Voice");
    // Index 0 is only the starting selection; _sync moves it to the state's language and tone.
    _language = new CCSegmentedControl(segmentsOf(CompanyProfile::languageLabels()), 0,
                                       [this](int i) { _state->setLanguageIndex(i); });
    _language->setAccessibleName(QStringLiteral("Default language"));
    labelled(QStringLiteral("Default language"), _language);
    _tone = new CCSegmentedControl(segmentsOf(CompanyProfile::toneLabels()), 0,
                                   [this](int i) { _state->setToneIndex(i); });
    _tone->setAccessibleName(QStringLiteral("Tone of voice"));
    labelled(QStringLiteral("Tone of voice"), _tone);

    section("Working hours");
    auto *hours = new QWidget;
    auto *hoursCol = new QVBoxLayout(hours);
    hoursCol->setContentsMargins(0, 0, 0, 0);
    hoursCol->setSpacing(8);
    // Each row's lambdas capture its day index, so row i edits hours entry i. _sync reads
    // _state->hours().at(day) for every row, so the state must hold at least as many entries as
    // there are day names.
    for (int day = 0; day < CompanyProfile::dayNames().size(); ++day) {
        const QString name = CompanyProfile::dayNames().at(day);
        DayRow r;
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *label = kit::label(name, AppType::body().withWeight(700), hours, 1);
        label->setFixedWidth(kDayNameWidth);
        r.name = label;
        r.toggle = new kit::Toggle(name, hours);
        connect(r.toggle, &kit::Toggle::flipped, this,
                [this, day](bool on) { _state->setDayOpen(day, on); });
        r.open = new kit::Chip(QString(), true, hours);
        // true asks for the opening time and false for the closing time. The coroutine runs
        // detached through tasks::start, and its result reaches the chip through changed and
        // _sync.
        connect(r.open, &QAbstractButton::clicked, this,
                [this, day] { tasks::start(_state->_pickTime(day, true)); });
        r.dash = kit::label(QStringLiteral("\u2013"), AppType::body(), hours, 1);
        r.close = new kit::Chip(QString(), true, hours);
        connect(r.close, &QAbstractButton::clicked, this,
                [this, day] { tasks::start(_state->_pickTime(day, false)); });
        r.closed = kit::label(QStringLiteral("Closed"), AppType::body().withColor(AppColors::muted),
                              hours, 1);
        row->addWidget(label);
        row->addWidget(r.toggle);
        row->addWidget(r.open);
        row->addWidget(r.dash);
        row->addWidget(r.close);
        row->addWidget(r.closed);
        row->addStretch(1);
        hoursCol->addLayout(row);
        _days << r;
    }
    col->addWidget(new CCPanel(hours, kit::panelStyle(), content));

    section("Contact");
    QWidget *phone = _text(BusinessProfileState::kPhone, QStringLiteral("Public phone"),
                           QStringLiteral("+9714\u2026"), 1, false, true);
    // With one line, _text returns a kit::LineField, which this cast treats as a QLineEdit to set
    // the input hint.
    static_cast<QLineEdit *>(phone)->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    labelled(QStringLiteral("Public phone"), phone);
    QWidget *website = _text(BusinessProfileState::kWebsite, QStringLiteral("Website"),
                             QStringLiteral("https://\u2026"), 1, false, true);
    static_cast<QLineEdit *>(website)->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    labelled(QStringLiteral("Website"), website);

    section("Handoff");
    col->addWidget(kit::label(QStringLiteral("Used when the AI hands a chat to a human (activates "
                                             "in a later update)."),
                              AppType::caption(), content));
    QWidget *handoffPhone =
        _text(BusinessProfileState::kHandoffPhone, QStringLiteral("Handoff phone"),
              QStringLiteral("+97150\u2026"), 1, false, true);
    static_cast<QLineEdit *>(handoffPhone)->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    labelled(QStringLiteral("Handoff phone"), handoffPhone);
    labelled(QStringLiteral("Handoff message"),
             _text(BusinessProfileState::kHandoffMessage, QStringLiteral("Handoff message"),
                   QStringLiteral("e.g. A team member will reply shortly."), 2, true, false));

    col->addSpacing(kit::kFieldGap);
    // The save runs detached. Its label and enabled state come from the state in _sync, not from
    // the click.
    _save = new CCPrimaryButton(
        QString::fromLatin1(BusinessProfileState::kSave), [this] { tasks::start(_state->_save()); },
        content);
    _save->setObjectName(QStringLiteral("saveBusinessProfile"));
    col->addWidget(_save);
    col->addStretch(1);

    // The connection is made before open() so any change open() emits reaches _sync. The direct
    // _sync call then shows the initial face even if open() emits nothing.
    connect(_state, &BusinessProfileState::changed, this, &BusinessProfilePage::_sync);
    _state->open();
    _sync();
}

// _state is a child of this page and outlives this body. Disconnecting stops a changed signal
// emitted during teardown from running _sync on widgets already being destroyed.
BusinessProfilePage::~BusinessProfilePage() {
    disconnect(_state, nullptr, this, nullptr);
}

// More than one line gives a kit::TextArea of that height; otherwise a kit::LineField. Either one
// forwards its edits to setText under the same key. The widget is returned without a parent, and
// the caller places it.
QWidget *BusinessProfilePage::_text(const char *key, const QString &label, const QString &hint,
                                    int lines, bool rtlAware, bool mono) {
    const QString k = QString::fromLatin1(key);
    QWidget *edit = nullptr;
    if (lines > 1) {
        auto *area = new kit::TextArea(label, hint, lines, rtlAware, mono);
        connect(area, &kit::TextArea::edited, this,
                [this, k](const QString &t) { _state->setText(k, t); });
        edit = area;
    } else {
        auto *line = new kit::LineField(label, hint, rtlAware, mono);
        connect(line, &kit::LineField::edited, this,
                [this, k](const QString &t) { _state->setText(k, t); });
        edit = line;
    }
    _fields.insert(k, edit);
    return edit;
}

// Returns whichever face the stack shows: spinner, content or failed face.
QWidget *BusinessProfilePage::currentArea() const {
    return _stack->currentWidget();
}

// Writes the state into the widgets. Controls whose change signals call back into the state are
// set only when they differ, which keeps echoed values from being sent back.
void BusinessProfilePage::_sync() {
    _stack->setCurrentIndex(settings::loadFace(_state->loading(), _state->loadFailed()));
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it) {
        const QString text = _state->text(it.key());
        if (auto *line = qobject_cast<kit::LineField *>(it.value()))
            line->display(text);
        else if (auto *area = qobject_cast<kit::TextArea *>(it.value()))
            area->display(text);
    }
    _industry->setValue(_state->industry());
    // findText gives -1 when the state's zone is empty or not in the list. Setting index -1 clears
    // the edit text, so the state's text is then written back, for example a search "Dub" still
    // being typed. Unchanged empty text is left alone.
    const int zone = _timezone->findText(_state->timezone());
    if (_timezone->currentIndex() != zone)
        _timezone->setCurrentIndex(zone);
    if (zone < 0 && _timezone->currentText() != _state->timezone())
        _timezone->setEditText(_state->timezone());
    if (_language->selectedIndex() != _state->languageIndex())
        _language->setSelectedIndex(_state->languageIndex());
    if (_tone->selectedIndex() != _state->toneIndex())
        _tone->setSelectedIndex(_state->toneIndex());
    // An open day shows both time chips and the dash. A closed day hides them, shows "Closed" and
    // dims the day name. Each chip's accessible text reads like "<day> opens at <time>".
    for (int day = 0; day < _days.size(); ++day) {
        const WorkingHour &h = _state->hours().at(day);
        const DayRow &r = _days.at(day);
        const QString name = CompanyProfile::dayNames().at(day);
        r.toggle->setOn(h.isOpen);
        r.name->setStyle(AppType::body().withWeight(700).withColor(h.isOpen ? AppColors::ink
                                                                            : AppColors::faint));
        r.open->set(h.open, name + QStringLiteral(" opens at ") + h.open);
        r.close->set(h.close, name + QStringLiteral(" closes at ") + h.close);
        r.open->setVisible(h.isOpen);
        r.dash->setVisible(h.isOpen);
        r.close->setVisible(h.isOpen);
        r.closed->setVisible(!h.isOpen);
    }
    _save->setLabel(_state->saveLabel());
    _save->setEnabledFlag(_state->canSave());
}
