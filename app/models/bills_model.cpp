#include "app/models/bills_model.h"

#include "app/controller/app_controller.h"

namespace quendrix {

void BillsModel::loadBillsList() { m_app.setScreen(QStringLiteral("bills")); }

}  // namespace quendrix
