// The bill details screen: one stored bill's lines, payments, customer, credit and kind,
// its reprint, and taking goods back against it. UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "core/sales/returns.h"
#include "core/store/local_store.h"

namespace quendrix {

class Language;
class ReceiptPrinter;

class BillDetailModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY billChanged)
    Q_PROPERTY(QString number READ number NOTIFY billChanged)
    Q_PROPERTY(bool isReturn READ isReturn NOTIFY billChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY billChanged)
    Q_PROPERTY(QString time READ time NOTIFY billChanged)
    Q_PROPERTY(QString customer READ customer NOTIFY billChanged)
    Q_PROPERTY(QString total READ total NOTIFY billChanged)
    Q_PROPERTY(QString paid READ paid NOTIFY billChanged)
    Q_PROPERTY(QString due READ due NOTIFY billChanged)
    Q_PROPERTY(QString note READ note NOTIFY billChanged)
    // The customer's credit on all bills here (none for a walk-in bill).
    Q_PROPERTY(QString customerCredit READ customerCredit NOTIFY billChanged)
    // Per line: name, quantity, price, total, returnable, returnQuantity. Rebuilt only when
    // the bill is read, so a quantity being typed is never rebuilt under the cashier.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY billChanged)
    // Per line, whether its typed quantity is refused.
    Q_PROPERTY(QVariantList returnRefused READ returnRefused NOTIFY linesChanged)
    // Per payment: number, method, amount.
    Q_PROPERTY(QVariantList payments READ payments NOTIFY billChanged)
    // Refund choices: the active payment methods, then "against credit" when the bill has a
    // customer. Each: id ("" for credit), name.
    Q_PROPERTY(QVariantList refundChoices READ refundChoices NOTIFY billChanged)
    Q_PROPERTY(int refundIndex READ refundIndex WRITE setRefundIndex NOTIFY linesChanged)
    Q_PROPERTY(bool canReturn READ canReturn NOTIFY billChanged)
    // The money the chosen quantities give back, or the reason they cannot.
    Q_PROPERTY(QString returnTotal READ returnTotal NOTIFY linesChanged)
    Q_PROPERTY(QString returnRefusal READ returnRefusal NOTIFY linesChanged)

  public:
    BillDetailModel(LocalStore& store, Language* language, ReceiptPrinter* printer,
                    QObject* parent = nullptr);

    // Reads the bill; false (and nothing changed) when there is none with that id.
    // Throws StoreError when the store cannot be read.
    bool openBill(const QString& saleId);

    bool loaded() const { return m_sale.has_value(); }
    QString number() const;
    bool isReturn() const;
    QString kind() const;
    QString time() const;
    QString customer() const;
    QString total() const;
    QString paid() const;
    QString due() const;
    QString note() const;
    QString customerCredit() const;
    QVariantList lines() const;
    QVariantList returnRefused() const;
    QVariantList payments() const;
    QVariantList refundChoices() const;
    int refundIndex() const { return m_refundIndex; }
    void setRefundIndex(int index);
    bool canReturn() const;
    QString returnTotal() const;
    QString returnRefusal() const;
    const std::optional<Json>& sale() const { return m_sale; }

    Q_INVOKABLE void setReturnQuantity(int row, const QString& text);
    Q_INVOKABLE void reprint();
    // Records the return and prints its receipt; false with `failed` when refused.
    Q_INVOKABLE bool recordReturn();

  Q_SIGNALS:
    void billChanged();
    void linesChanged();
    void returned(const QString& number);
    // A refusal or store fault, as the Urdu text of the text table.
    void failed(const QString& urduMessage);

  private:
    QString tr(const QString& urdu) const;
    std::vector<ReturnLine> chosenLines(bool& refused) const;
    Refund refund() const;
    void reload();

    LocalStore& m_store;
    Language* m_language;
    ReceiptPrinter* m_printer;
    std::optional<Json> m_sale;
    std::vector<Json> m_earlierReturns;  // read with the bill, not at each key
    std::vector<ReturnableLine> m_returnable;
    std::vector<QString> m_returnQuantities;
    struct Choice {
        std::string id;  // "" for credit
        std::string name;
    };
    std::vector<Choice> m_choices;
    int m_refundIndex = 0;
};

}  // namespace quendrix
