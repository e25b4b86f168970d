#pragma once

#include <QDialog>

class QPlainTextEdit;

// The end-user licence agreement: accepted (QDialog::Accepted) only by "Yes";
// "No" rejects it and sets AgreementRefused, any other end rejects it alone.
class frmAgreement : public QDialog
{
    Q_OBJECT
public:
    explicit frmAgreement(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    void cmdYes_Click();
    void cmdNo_Click();

    QPlainTextEdit *Text1;
    bool m_answered = false;
};
