// The print preview's window: one page or two facing pages of a CPreviewPages, drawn as they
// are turned to, with the page number, zoom, and the preview's own print.
#pragma once
#include <QDialog>

#include <functional>
#include <optional>

class CPreviewPages;
class IProgramServices;
class QAction;
class QLabel;
class QScrollArea;

class CPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `program` gives the texts; `facing` is 1 or 2 pages side by side; `print` prints the
    // report as the print command does.
    CPreviewDialog(IProgramServices& program, CPreviewPages& pages, int facing, std::function<void()> print,
                   QWidget* parent);

    int Facing() const { return m_facing; }
    // The page count once the pages shown have reached the last one.
    std::optional<unsigned> PageCount() const;
    unsigned CurrentPage() const { return m_page; }
    // Shows `page` (and the next one when two are shown); a page past the last shows the last.
    void GoTo(unsigned page);
    void SetFacing(int facing);
    void Zoom(double factor);
    void Print();

private:
    class PageView;
    void UpdateState();

    IProgramServices& m_program;
    CPreviewPages& m_pages;
    int m_facing;
    std::function<void()> m_print;
    unsigned m_page = 1;
    double m_zoom;  // screen pixels per painted pixel
    PageView* m_view;
    QScrollArea* m_scroll;
    QLabel* m_pageLabel;
    QAction *m_first, *m_previous, *m_next, *m_last, *m_one, *m_two;
};
