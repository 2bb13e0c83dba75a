#include "app/models/till_model.h"
