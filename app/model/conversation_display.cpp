/*
 * Derives, from a Conversation and the instance's AI state, the keys, colours and texts that
 * conversation rows and headers show; nothing here is stored. keyOf and avatarSeed pick each
 * channel's identity: the conversation id on Instagram and the phone on WhatsApp. relativeTime
 * turns the last message's time into a short age. accessibleText strings together the outputs of
 * the other helpers in row order.
 */
#include "model/conversation_display.h"

#include "theme/app_colors.h"
#include "utils/json_read.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace conversation {

namespace {

// The palette is indexed by the seed's code-unit sum modulo 5. For example, "ab" gives 97 + 98 =
// 195, and 195 % 5 = 0 picks gold.
constexpr std::array<QColor, 5> kAvatarPalette = {
    AppColors::gold, AppColors::green, AppColors::slate, AppColors::amber, AppColors::red};

} // namespace

QString keyOf(const Conversation &c) {
    return keyOf(c.isInstagram(), c.conversationId.value_or(QString()), c.customerPhone);
}

QString keyOf(bool instagram, const QString &conversationId, const QString &customerPhone) {
    // The prefixes keep an Instagram id from colliding with a WhatsApp phone of the same text.
    return instagram ? QStringLiteral("ig:") + conversationId
                     : QStringLiteral("wa:") + customerPhone;
}

bool matches(const Conversation &c, const QString &query) {
    if (query.isEmpty())
        return true;
    // The phone is matched without lower-casing; the name, handle and last message are lower-cased
    // to meet the lower-cased query.
    return c.displayName().toLower().contains(query) || c.customerPhone.contains(query) ||
           c.participantHandle.value_or(QString()).toLower().contains(query) ||
           c.lastMessage.toLower().contains(query);
}

QString avatarSeed(const Conversation &c) {
    // An Instagram conversation without an id gives an empty seed, and so gold.
    return c.isInstagram() ? c.conversationId.value_or(QString()) : c.customerPhone;
}

QColor avatarColor(const QString &seed) {
    if (seed.isEmpty())
        return kAvatarPalette[0];
    quint64 sum = 0;
    for (const QChar ch : seed)
        sum += ch.unicode();
    return kAvatarPalette[sum % kAvatarPalette.size()];
}

QString relativeTime(const std::optional<QString> &text, const QDateTime &now) {
    if (!text)
        return {};
    const auto parsed = json::dateTime(QJsonValue(*text));
    if (!parsed)
        return {};
    const QDateTime local = parsed->toLocalTime();
    // A time in the future reads as just now.
    const qint64 secs = std::max<qint64>(0, local.secsTo(now));
    // Integer division truncates each bucket: 90 s gives "1m", 3599 s gives "59m", 7200 s gives
    // "2h" and 100000 s gives "1d".
    if (secs < 60)
        return QStringLiteral("now");
    if (secs < 60 * 60)
        return QString::number(secs / 60) + QLatin1Char('m');
    if (secs < 24 * 60 * 60)
        return QString::number(secs / 3600) + QLatin1Char('h');
    if (secs < 7 * 24 * 60 * 60)
        return QString::number(secs / 86400) + QLatin1Char('d');
    // US English is fixed so that the month name does not follow the system locale.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(local.date(), QStringLiteral("MMM d"));
}

ModeBadge modeBadge(const QString &mode, const InstanceAiState &ai) {
    // Only auto mode is replaced by the paused badge; the other modes never look at the AI state.
    if (mode == QLatin1String(kModeAuto) && !ai.autoEffective())
        return {QString::fromUtf8(kPausedBadge), AppColors::amber};
    return {mode.toUpper(), modeColor(mode)};
}

QColor modeColor(const QString &mode) {
    if (mode == QLatin1String(kModeAuto))
        return AppColors::green;
    if (mode == QLatin1String(kModeHuman))
        return AppColors::amber;
    if (mode == QLatin1String(kModeOff))
        return AppColors::muted;
    // Any mode not named above, including suggest, falls through to gold.
    return AppColors::gold;
}

bool showsSecondLine(const Conversation &c) {
    if (!c.isInstagram())
        return false;
    const QString secondary = c.secondaryLine();
    // An Instagram row with no display name but the handle "shop" shows "@shop" as both its name
    // and second line, so the second line is hidden.
    return !secondary.isEmpty() && secondary != c.displayName();
}

bool showsAutoSentMark(const Conversation &c) {
    // A draft still waiting hides the mark, even when the last AI action was an auto send.
    return c.lastAiAction == QLatin1String(kActionAutoSent) && !c.pendingSuggestion;
}

QString lastMessageOrDash(const Conversation &c) {
    return c.lastMessage.isEmpty() ? QString::fromUtf8(kNoMessage) : c.lastMessage;
}

QString lastLineText(const Conversation &c) {
    const QString text = lastMessageOrDash(c);
    return showsAutoSentMark(c) ? QString::fromUtf8(kAutoSentPrefix) + text : text;
}

QString accessibleText(const Conversation &c, const InstanceAiState &ai, const QDateTime &now) {
    // Parts are added in row order; the time, draft and unread parts appear only when present, and
    // the list is joined with ", ".
    QStringList parts{c.displayName()};
    if (c.isInstagram())
        parts << QStringLiteral("Instagram");
    if (showsSecondLine(c))
        parts << c.secondaryLine();
    parts << lastLineText(c);
    if (const QString time = relativeTime(c.lastMessageAt, now); !time.isEmpty())
        parts << time;
    if (c.pendingSuggestion)
        parts << QStringLiteral("AI draft waiting");
    parts << modeBadge(c.mode, ai).text;
    if (c.unreadCount > 0)
        parts << QStringLiteral("%1 unread").arg(c.unreadCount);
    return parts.join(QStringLiteral(", "));
}

} // namespace conversation
