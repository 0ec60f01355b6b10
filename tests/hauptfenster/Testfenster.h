#pragma once
// A main window with scripted dialogs, for the window's tests.

#include "ScriptedDialoge.h"
#include "THauptfenster.h"

#include <memory>

struct Testfenster {
    explicit Testfenster(const QStringList &argumente = {})
    {
        auto d = std::make_unique<ScriptedDialoge>();
        dialoge = d.get();
        fenster = std::make_unique<THauptfenster>(argumente, std::move(d));
    }
    THauptfenster *operator->() const { return fenster.get(); }

    ScriptedDialoge *dialoge;
    std::unique_ptr<THauptfenster> fenster;
};
