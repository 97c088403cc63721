#pragma once
// Text direction per text, for mixed Latin and Arabic or Hebrew content. Widget-free.

#include <QString>
#include <Qt>

// True when the text holds at least one Hebrew or Arabic-script character (including the
// Arabic presentation forms and the Arabic-Indic digits).
bool ccIsRtl(QStringView text);

// Right to left when ccIsRtl, otherwise left to right; independent of the application locale.
Qt::LayoutDirection ccDirOf(QStringView text);
