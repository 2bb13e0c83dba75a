#include "app/models/panel_model.h"
