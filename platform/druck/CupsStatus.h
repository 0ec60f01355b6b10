#pragma once
// What the print system (CUPS) said to the last request of this thread.
// Qt hands a job to CUPS when the painter ends but does not report whether
// the scheduler took it; this asks the scheduler's answer afterwards.

#include <QString>

// Empty when the last request succeeded, else the print system's text.
QString letzterCupsFehler();
