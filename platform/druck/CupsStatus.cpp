#include "CupsStatus.h"

#include <cups/cups.h>

QString letzterCupsFehler()
{
    // Status codes below 0x0400 are successes (0x0000..0x00ff) or
    // informational; client and server errors start at 0x0400.
    if (cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST)
        return {};
    const char *text = cupsLastErrorString();
    return text && *text ? QString::fromLocal8Bit(text) : QString::fromLatin1(ippErrorString(cupsLastError()));
}
