#include "app/models/home_model.h"
