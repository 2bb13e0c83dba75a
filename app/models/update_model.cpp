#include "app/models/update_model.h"
