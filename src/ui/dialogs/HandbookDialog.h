#pragma once

#include <QDialog>

class QTextBrowser;

// The shipped handbook (Markdown with its pictures beside it), shown inside the
// program, so help works without a network or a browser.
class HandbookDialog : public QDialog {
    Q_OBJECT
public:
    // `handbookFile` is the path of Handbuch.md; its folder holds the pictures.
    explicit HandbookDialog(const QString &handbookFile, QWidget *parent = nullptr);

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};
