#pragma once
// All the widgets of the user interface, and the camera and lights the screen is made with.
#include "platform/texture.h"
#include "platform/ui_camera.h"
#include "platform/ui_colour.h"
#include "platform/ui_fill_image.h"
#include "platform/ui_image.h"
#include "platform/ui_light.h"
#include "platform/ui_panel_group.h"
#include "platform/ui_push_button.h"
#include "platform/ui_slider_control.h"
#include "platform/ui_text_label.h"
#include "platform/ui_texture_image.h"
