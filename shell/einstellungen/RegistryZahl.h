#pragma once
// The number rule of the settings store's ReadInteger: a text that begins
// "0x" or "0X" (and is longer than two characters) is read as hexadecimal;
// otherwise leading blanks, then an optional sign and decimal digits up to
// 2147483647, or "$" and one to eight hexadecimal digits, and nothing else.

#include <QString>
#include <optional>

std::optional<qint32> registryZahl(const QString &text);
