// A page that changes its kind, as a save under the other kind of name does:
// how long RichEdit::setPlainText takes from a formatted page to a plain one
// and back, with the undo history carried over (20 edits in the first
// 100,000 characters, where the page is laid out at once, one of them
// undone), for texts of 1, 5 and 20 MB or the sizes given.
//
//   QT_QPA_PLATFORM=offscreen bench_artwechsel [MB ...]

#include "../gemeinsam/Messhilfen.h"

#include "RichEdit.h"

#include <QApplication>
#include <QList>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QList<qsizetype> groessen{1, 5, 20};
    if (argc > 1) {
        groessen.clear();
        for (int i = 1; i < argc; ++i)
            groessen << QByteArray(argv[i]).toLongLong();
    }
    for (const qsizetype megabyte : groessen) {
        RichEdit e;
        e.resize(800, 600);
        e.show();
        e.setText(deutscherText(megabyte << 20));
        for (int i = 0; i < 20; ++i) {
            e.select(i * 5000, 0);
            e.replaceSelection(QStringLiteral("neu "));
        }
        e.undo();
        QApplication::processEvents();
        double start = jetztMs();
        e.setPlainText(true);
        const double zuSchlicht = jetztMs() - start;
        QApplication::processEvents();
        start = jetztMs();
        e.setPlainText(false);
        const double zuFormatiert = jetztMs() - start;
        std::printf("%3lld MB: formatiert -> schlicht %8.1f ms, schlicht -> formatiert %8.1f ms\n",
                    static_cast<long long>(megabyte), zuSchlicht, zuFormatiert);
    }
    return 0;
}
