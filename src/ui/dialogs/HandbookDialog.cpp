/*
 * Loads a local Markdown file into a text browser with a single Close button.
 */
#include "ui/dialogs/HandbookDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HandbookDialog::HandbookDialog(const QString &handbookFile, QWidget *parent)
    : QDialog(parent)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("handbookDialog"));
    setWindowTitle(QStringLiteral("Handbuch Quillontrabeck"));
    m_browser->setObjectName(QStringLiteral("handbookText"));
    // Web links go to the system's browser instead of replacing the handbook.
    m_browser->setOpenExternalLinks(true);
    // Relative picture names are looked up in the handbook's own folder.
    m_browser->setSearchPaths({QFileInfo(handbookFile).absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(handbookFile), QTextDocument::MarkdownResource);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so rejected is the signal it sends.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(760, 640);
}
