/*
 * Builds the login screen: a fixed-height top bar with the logo, then a scrollable form of at most
 * 520 pixels holding the Instance ID and Token fields, a Login button and three numbered steps on
 * getting credentials. The page owns a LoginState created and opened in the constructor. Every
 * edit flows into that state through textChanged, and the Login button or Return in either field
 * starts its login() coroutine through tasks::start. The state's changed signal drives render(),
 * which copies the state's error texts into the error labels and toggles the red field outline.
 */
#include "pages/login_page.h"

#include "api/app_config.h"
#include "pages/login_state.h"
#include "theme/app_theme.h"
#include "theme/hex_color.h"
#include "utils/task_start.h"
#include "widgets/cc_text_label.h"
#include "widgets/shell/page_stack.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Fixed bar height in pixels; the logo is scaled to kLogoHeight logical pixels inside it.
constexpr int kTopBarHeight = 64;
constexpr int kLogoHeight = 40;
// Caps the form column; in wider windows the centering layout spreads the spare width around it.
constexpr int kFormMaxWidth = 520;
constexpr int kStepCircle = 28;
// The top bar's colour as the product writes it.
constexpr auto kTopBarHex = "#000000";

// A blue disc with the step number in white.
class StepBadge final : public QWidget {
public:
    // The square fixed size keeps the disc round, because drawEllipse(rect()) on a non-square
    // widget would draw an oval.
    StepBadge(int number, QWidget *parent) : QWidget(parent), _number(number) {
        setFixedSize(kStepCircle, kStepCircle);
    }

protected:
    // Paints a filled disc with no outline, then the number centered in bold, using a copy of the
    // widget's own font so the badge follows the inherited font size.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::blue);
        p.drawEllipse(rect());
        p.setPen(AppColors::white);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QString::number(_number));
    }

private:
    int _number;
};

// The bold is set on a copy of the label's own font, so its family and size stay inherited.
QLabel *boldLabel(const QString &text, QWidget *parent) {
    auto *l = new CCLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Starts hidden; render() shows it only when the state holds an error text for its field.
QLabel *errorLabel(QWidget *parent) {
    auto *l = new CCLabel(parent);
    // The red of the field's error outline, so a field and its message read as one.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::red.name()));
    l->setVisible(false);
    return l;
}

} // namespace

// _state is parented to the page and lives and dies with it. No render() call is made here, so the
// error labels stay hidden and the outlines clear until the state first emits changed.
LoginPage::LoginPage(QWidget *parent) : QWidget(parent), _state(new LoginState(this)) {
    _state->open();
    setObjectName(QStringLiteral("LoginPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("LoginTopBar"));
    topBar->setFixedHeight(kTopBarHeight);
    // A plain QWidget paints a stylesheet background only with WA_StyledBackground set; without it
    // the bar stays transparent.
    topBar->setAttribute(Qt::WA_StyledBackground, true);
    topBar->setStyleSheet(QStringLiteral("#LoginTopBar { background: %1; }")
                              .arg(HexColor::fromHex(QString::fromLatin1(kTopBarHex)).name()));
    auto *topLayout = new QHBoxLayout(topBar);
    auto *logo = new CCLabel(topBar);
    // The bundled logo is twice the shown height. Read as PNG outright: guessing the format
    // would load every image plugin on the machine before the first frame.
    QImageReader reader(QStringLiteral(":/asset/images/norvik_msg.png"), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage logoImage = reader.read();
    // If the read fails the label stays empty but remains in the bar with its accessible name.
    if (!logoImage.isNull()) {
        // Example: at a device pixel ratio of 2 the target is qRound(40 * 2) = 80 physical rows;
        // an image already 80 rows high is used as is, and any other height is smoothly scaled to
        // 80.
        const qreal dpr = devicePixelRatioF();
        QImage scaled =
            logoImage.height() == qRound(kLogoHeight * dpr)
                ? logoImage
                : logoImage.scaledToHeight(qRound(kLogoHeight * dpr), Qt::SmoothTransformation);
        // Tagging the image with the ratio makes the pixmap lay out at 40 logical pixels rather
        // than 80.
        scaled.setDevicePixelRatio(dpr);
        logo->setPixmap(QPixmap::fromImage(std::move(scaled)));
    }
    logo->setAccessibleName(QStringLiteral("Norvik"));
    topLayout->addWidget(logo, 0, Qt::AlignCenter);
    outer->addWidget(topBar);

    auto *scroll = new QScrollArea(this);
    // A container, not a stop: Tab goes to what it holds.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Resizable, so the content widget follows the viewport's width and the form can center; a
    // vertical scroll bar appears only when the form is taller than the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *centering = new QHBoxLayout(content);
    auto *form = new QWidget(content);
    form->setMaximumWidth(kFormMaxWidth);
    centering->addWidget(form);
    auto *col = new QVBoxLayout(form);
    col->setContentsMargins(24, 32, 24, 32);
    col->setSpacing(8);

    // The order in which widgets are added to col is both their on-screen order and the order Tab
    // visits the fields.
    auto *instanceLabel = boldLabel(QStringLiteral("Instance ID"), form);
    _instanceField = new QLineEdit(form);
    _instanceField->setObjectName(QStringLiteral("instanceIdField"));
    _instanceField->setAccessibleName(QStringLiteral("Instance ID"));
    instanceLabel->setBuddy(_instanceField);
    _instanceError = errorLabel(form);
    col->addWidget(instanceLabel);
    col->addWidget(_instanceField);
    col->addWidget(_instanceError);
    col->addSpacing(8);

    auto *tokenLabel = boldLabel(QStringLiteral("Token"), form);
    _tokenField = new QLineEdit(form);
    _tokenField->setObjectName(QStringLiteral("tokenField"));
    _tokenField->setEchoMode(QLineEdit::Password);
    _tokenField->setAccessibleName(QStringLiteral("Token"));
    tokenLabel->setBuddy(_tokenField);
    _tokenError = errorLabel(form);
    col->addWidget(tokenLabel);
    col->addWidget(_tokenField);
    col->addWidget(_tokenError);
    col->addSpacing(16);

    auto *loginButton = new QPushButton(QStringLiteral("Login"), form);
    loginButton->setObjectName(QStringLiteral("loginButton"));
    // Default and auto-default take effect for Return only inside a QDialog; on this page Return
    // reaches submit through the returnPressed connections further down.
    loginButton->setDefault(true);
    loginButton->setAutoDefault(true);
    ccSetRaised(loginButton);
    col->addWidget(loginButton);
    col->addSpacing(28);

    auto *howTo = boldLabel(QStringLiteral("How to Use:"), form);
    howTo->setAlignment(Qt::AlignCenter);
    col->addWidget(howTo);
    col->addSpacing(8);

    // The button shows the configured URL as its text, but a click goes through
    // LoginState::openWebsite rather than opening the URL directly.
    auto *link = new QPushButton(AppConfig::websiteUrl().toString(), form);
    link->setObjectName(QStringLiteral("websiteLink"));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setAccessibleName(QStringLiteral("Open the Norvik website"));
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-decoration: underline; "
                                       "border: none; background: transparent; text-align: left;"
                                       " padding: 0; }")
                            .arg(AppColors::blue.name()));
    // Only step 1 carries an extra widget, which buildStep places under the step's text.
    col->addWidget(
        buildStep(1,
                  QStringLiteral("Visit the Norvik website and complete the registration "
                                 "process to create a username and password."),
                  link));
    col->addWidget(buildStep(
        2, QStringLiteral("After registration, you will get an Instance ID and Token inside "
                          "dashboard.")));
    col->addWidget(buildStep(
        3, QStringLiteral("Copy the Instance ID and Token. Open the Norvik mobile app and enter "
                          "the Instance ID and Token to complete the setup.")));
    // The stretch keeps the form at the top when the window is taller than its content.
    col->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // Every edit is pushed into the state; setters ignore unchanged text, and they never touch the
    // error strings, so typing does not clear an error that is shown.
    connect(_instanceField, &QLineEdit::textChanged, _state, &LoginState::setInstanceId);
    connect(_tokenField, &QLineEdit::textChanged, _state, &LoginState::setToken);
    // login() returns a coroutine task that tasks::start runs without awaiting, so the handler
    // returns at once while validation goes on. Using _state as the connection context ends these
    // slots when the state is destroyed.
    auto submit = [this] { tasks::start(_state->login()); };
    connect(loginButton, &QPushButton::clicked, _state, submit);
    connect(_instanceField, &QLineEdit::returnPressed, _state, submit);
    connect(_tokenField, &QLineEdit::returnPressed, _state, submit);
    connect(link, &QPushButton::clicked, _state, [this] { _state->openWebsite(); });
    connect(_state, &LoginState::changed, this, &LoginPage::render);
    // Focus given to the page lands in the Instance ID field.
    setFocusProxy(_instanceField);
}

// Rows are parented to the page first; adding them to the column layout reparents them into the
// form. Example: buildStep(1, text, link) puts badge 1 at the top left, the wrapped text beside it
// and the link left-aligned beneath the text.
QWidget *LoginPage::buildStep(int number, const QString &text, QWidget *extra) {
    auto *row = new QWidget(this);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(12);
    auto *badge = new StepBadge(number, row);
    h->addWidget(badge, 0, Qt::AlignTop);
    auto *v = new QVBoxLayout();
    auto *label = new CCLabel(text, row);
    label->setWordWrap(true);
    // A screen reader then hears the number the badge paints, e.g. "Step 2: After registration,
    // ...".
    label->setAccessibleName(QStringLiteral("Step %1: %2").arg(number).arg(text));
    v->addWidget(label);
    if (extra)
        v->addWidget(extra, 0, Qt::AlignLeft);
    h->addLayout(v, 1);
    return row;
}

// Each field's message, visibility and outline all come from one string, so an empty error hides
// the message and clears the outline together.
void LoginPage::render() {
    // A field in error also takes the red outline, so the eye finds it before its message.
    _instanceError->setText(_state->instanceIdError());
    _instanceError->setVisible(!_state->instanceIdError().isEmpty());
    ccSetFieldError(_instanceField, !_state->instanceIdError().isEmpty());
    _tokenError->setText(_state->tokenError());
    _tokenError->setVisible(!_state->tokenError().isEmpty());
    ccSetFieldError(_tokenField, !_state->tokenError().isEmpty());
}
