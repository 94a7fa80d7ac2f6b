// Shows the progress window of a deletion or of an upload as those commands fill it, in the
// language of a language file, over a window standing for the main one, and saves a picture of
// the whole screen once it has been drawn: for pictures under Xvfb (scripts/progress-shot).
//   progress_shot deletion|upload LANGUAGE_FILE PICTURE
#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "core/LanguageFile.h"
#include "core/ui/ProgressDialog.h"
#include "database/ProgramGlobals.h"
#include "platform/TextFormat.h"
#include "seams/IStringSource.h"
#include "seams/StringIds.h"

namespace {

class FileStrings : public IStringSource {
public:
    explicit FileStrings(const CLanguageFile& file) : m_file(file) {}
    std::string String(std::uint32_t id) const override { return m_file.String(id); }

private:
    const CLanguageFile& m_file;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: progress_shot deletion|upload LANGUAGE_FILE PICTURE\n");
        return 2;
    }
    const std::string kind = argv[1];
    Result<CLanguageFile> file = CLanguageFile::Read(argv[2]);
    if (!file.ok()) {
        std::fprintf(stderr, "progress_shot: %s\n", file.status().message().c_str());
        return 1;
    }
    FileStrings strings(file.value());
    theGlobals.m_pStrings = &strings;
    QApplication app(argc, argv);
    QWidget owner;
    owner.setGeometry(0, 0, 900, 560);
    // Darker than the window over it, which no window manager frames under Xvfb.
    QPalette shade = owner.palette();
    shade.setColor(QPalette::Window, shade.color(QPalette::Window).darker(160));
    owner.setPalette(shade);
    owner.show();

    const bool upload = kind == "upload";
    CProgressDialog dialog(&owner, upload ? ids::kUploadProgressTitle : ids::kDeletingRows, &file.value());
    dialog.SetStep(1);
    if (upload) {
        // As the QUORVEX road fills it: the tester's count in the title, then each test.
        dialog.SetCaption(dialog.GetCaption() + " (24 " + strings.String(ids::kUploadTestsWord) + ")");
        dialog.SetRange(0, 24);
        dialog.SetPos(10);
        dialog.SetMessage(FormatInserts(strings.String(ids::kTransferringTest),
                                        {"EAST RISER FLOOR 12", "PANEL 3 OUTLET 112", "11", "24"}));
    } else {
        dialog.SetRange(0, 13);
        dialog.SetPos(5);
        dialog.SetMessage(FormatInserts(strings.String(ids::kDeletingRowsCount), {"13", "6"}));
    }
    // A moment for the windows to be drawn, then the screen as it shows them.
    bool saved = false;
    QTimer::singleShot(1500, &app, [&] {
        saved = dialog.screen()->grabWindow(0).save(QString::fromLocal8Bit(argv[3]));
        // exit, not quit: the progress window refuses to be closed, as its owner closes it.
        QApplication::exit(0);
    });
    app.exec();
    theGlobals.m_pStrings = nullptr;
    if (!saved) std::fprintf(stderr, "progress_shot: could not write %s\n", argv[3]);
    return saved ? 0 : 1;
}
