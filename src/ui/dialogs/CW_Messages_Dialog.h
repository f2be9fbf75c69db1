#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;

// "CW Makros bearbeiten.": the seven RUN and seven SnP messages and the
// Insert-key message, each as "label; message".
class CW_Messages_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit CW_Messages_Dialog(QWidget *parent = nullptr);

    // Fills the fifteen fields in the order RUN F1-F7, SnP F1-F7, Insert; false
    // when the list does not hold fifteen entries (the fields it has are filled).
    bool setMessages(const QStringList &messages);
    // The fifteen fields in the same order, trimmed.
    QStringList messages() const;

private:
    QList<QLineEdit *> m_fields; // RUN F1-F7, SnP F1-F7, Insert
};
