#include "app/Quillontrabeck.h"

#include "base/Logging.h"
#include "session/LogSession.h"
#include "ui/dialogs/UserShowExchangelist.h"

#include <QDir>
#include <QMessageBox>

void Quillontrabeck::menu_set_contesttype(const QString &contestdeffilename)
{
    if (contestdeffilename.isEmpty()) {
        // The interactive switch runs the new-contest dialog, which is not built yet.
        LOG_WARNING("New contest dialog is not available");
        return;
    }
    switchContestByName(contestdeffilename);
}

bool Quillontrabeck::switchContestByName(const QString &contestdeffilename)
{
    return m_session->switchContest(contestdeffilename);
}

void Quillontrabeck::UI_Helper_View_Exchanges()
{
    UserShowExchangelist dialog(m_session->districts(), this);
    dialog.exec();
}

void Quillontrabeck::showExchangeListProblems(const QString &path, const QStringList &problems)
{
    // a damaged list silently drops exchanges: the operator must know which file to mend
    auto *box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Austauschliste fehlerhaft"),
        QStringLiteral("Die Liste %1 konnte nicht vollständig gelesen werden:\n%2\n\nEs gelten nur die %3 "
                       "Einträge, die gelesen werden konnten.")
            .arg(QDir::toNativeSeparators(path), problems.join(QLatin1Char('\n')))
            .arg(m_session->districts().size()),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("exchangeListProblem"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void Quillontrabeck::UI_Helper_New_Contest_Dialog_Launcher() {}

void Quillontrabeck::menu_contest_set_logfolder() {}
