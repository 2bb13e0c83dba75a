#include "app/models/receipt_printer.h"
