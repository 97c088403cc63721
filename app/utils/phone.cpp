#include "utils/phone.h"

namespace phone {

QString digitsOnly(const QString &phone) {
    QString out;
    out.reserve(phone.size());
    for (const QChar ch : phone) {
        if (ch.unicode() >= u'0' && ch.unicode() <= u'9')
            out.append(ch);
    }
    return out;
}

} // namespace phone
