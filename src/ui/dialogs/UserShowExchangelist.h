#pragma once

#include "contest/ExchangeList.h"

#include <QDialog>

// Lists every valid exchange of the active contest: "{code} : {name} ({state code})".
class UserShowExchangelist : public QDialog {
    Q_OBJECT
public:
    explicit UserShowExchangelist(const contest::DistrictTable &districts, QWidget *parent = nullptr);

    static QStringList lines(const contest::DistrictTable &districts);
};
