#pragma once
// The words the user reads for what an RTF file loses: in the question
// before a save ("Im RTF-Format kann nicht gespeichert werden: ...") and in
// the converter's report. One name per kind of loss, in a fixed order.

#include "RtfLoss.h"

#include <QStringList>

QStringList rtfVerlustNamen(rtf::Losses verluste);
