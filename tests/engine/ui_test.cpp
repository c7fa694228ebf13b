/*
 * Checks the interface controls, images, cameras and lights as game code and the player would use
 * them. Buttons and sliders reach the game in two ways, which the tests tell apart: configured
 * calls to a Recorder operation by name, and listeners added in code. Both write into lists that
 * are compared after a press or a change. Numeric setters share a pattern: out-of-range values are
 * clamped, while NaN is refused and the old value kept.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "tests/support/test_world.h"

namespace police {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

int ErrorCount(const RecordingLog& log) {
  int n = 0;
  // The comparison adds 1 for an error line and 0 for others.
  for (const LogLine& l : log.Lines()) n += l.level == LogLevel::Error;
  return n;
}

// A game behaviour that buttons and sliders call through its named operations.
class Recorder : public Behaviour {
 public:
  void First() { calls->push_back("first"); }
  void Second() { calls->push_back("second"); }
  // std::to_string writes six decimals, so 0.3 is recorded as "level 0.300000"; expected texts
  // have to be built the same way.
  void Level(float v) { calls->push_back("level " + std::to_string(v)); }
  const OperationTable& Operations() const override {
    static const OperationTable table{
        {Bind<&Recorder::First>("First"), Bind<&Recorder::Second>("Second"),
         Bind<&Recorder::Level>("Level")},
        &Behaviour::Operations()};
    return table;
  }
  std::vector<std::string>* calls = nullptr;
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    recorder = &tw.Object("Game").Add<Recorder>();
    // Members are initialized before the constructor body runs, so the address of calls is valid
    // here although it is declared last.
    recorder->calls = &calls;
  }

  testing::TestWorld tw;
  Recorder* recorder = nullptr;
  std::vector<std::string> calls;
};

TEST_F(UiTest, ButtonIgnoresPressesThePlayerCouldNotMake) {
  struct Case {
    const char* name;
    // Puts one obstacle in the way of a button that could be pressed until then.
    std::function<void(PushButton&)> block;
  };
  const Case cases[] = {
      {"not interactable", [](PushButton& b) { b.Interactable(false); }},
      {"disabled", [](PushButton& b) { b.Enabled(false); }},
      {"inactive object", [](PushButton& b) { b.Object().Deactivate(); }},
      {"inactive panel", [](PushButton& b) { b.Object().Parent()->Deactivate(); }},
      {"panel not blocking input",
       [](PushButton& b) { b.Object().Parent()->Component<PanelGroup>()->BlocksInput(false); }},
      {"panel not interactable",
       [](PushButton& b) { b.Object().Parent()->Component<PanelGroup>()->Interactable(false); }},
      {"destroyed", [](PushButton& b) { b.GetWorld().Destroy(b); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& panel = tw.Object("Panel");
    panel.Add<PanelGroup>();
    PushButton& button = tw.Object("Button", &panel).Add<PushButton>();
    button.Clicked().Add(*recorder, "First");
    bool coded = false;
    button.AddClickListener([&coded] { coded = true; });
    // Shows that the fresh button works, so that the refusal below comes from the obstacle alone.
    ASSERT_TRUE(button.CanBePressed());

    c.block(button);
    // The reference can still be used in the destroyed case because the component is not freed
    // before the frame ends, and no frame runs here.
    EXPECT_FALSE(button.Press());
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(coded);
    panel.Destroy();
  }
}

TEST_F(UiTest, DisabledPanelGroupNoLongerKeepsInputAway) {
  SceneObject& panel = tw.Object("Panel");
  PanelGroup& group = panel.Add<PanelGroup>();
  PushButton& button = tw.Object("Button", &panel).Add<PushButton>();
  group.BlocksInput(false);
  EXPECT_FALSE(button.Press());
  // The group's settings count only while it is enabled, so the same button can be pressed again
  // with BlocksInput still false.
  group.Enabled(false);
  EXPECT_TRUE(button.Press());
}

TEST_F(UiTest, ClickRunsConfiguredCallsThenCodeListenersInOrder) {
  PushButton& button = tw.Object("Button").Add<PushButton>();
  button.Clicked().Add(*recorder, "Second");
  button.Clicked().Add(*recorder, "First");
  button.AddClickListener([this] { calls.push_back("code 1"); });
  button.AddClickListener([this, &button] {
    calls.push_back("code 2");
    // Added during a click: runs from the next click on.
    button.AddClickListener([this] { calls.push_back("code 3"); });
  });

  EXPECT_TRUE(button.Press());
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first", "code 1", "code 2"}));
  calls.clear();
  // Drops the code listeners, including the one added during the first click, so "code 3" is never
  // recorded; the configured calls stay.
  button.ClearClickListeners();
  EXPECT_TRUE(button.Press());
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
}

TEST_F(UiTest, ButtonDestroyedByItsListenerFinishesTheClick) {
  PushButton& button = tw.Object("Button").Add<PushButton>();
  // Destroy only marks the object during the click, so the press goes on to the next listener and
  // still returns true.
  button.AddClickListener([&button] { button.Object().Destroy(); });
  button.AddClickListener([this] { calls.push_back("after"); });
  EXPECT_TRUE(button.Press());
  EXPECT_EQ(calls, std::vector<std::string>{"after"});
  tw.Frames(1);  // freed at the frame's end without trouble
}

TEST_F(UiTest, CopiedButtonKeepsConfiguredCallsOnly) {
  PushButton& button = tw.Object("Template").Add<PushButton>();
  button.Clicked().Add(*recorder, "First");
  button.AddClickListener([this] { calls.push_back("code"); });
  button.Interactable(false);

  PushButton& copy = *tw.world.Copy(button.Object(), nullptr).Component<PushButton>();
  // The setting was copied along, so it has to be switched back on before the copy can be pressed.
  EXPECT_FALSE(copy.Interactable());
  copy.Interactable(true);
  EXPECT_TRUE(copy.Press());
  // The copied call still goes to the same recorder; the code listener stayed with the template.
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST_F(UiTest, SliderClampsAndAnnouncesChanges) {
  SliderControl& slider = tw.Object("Music").Add<SliderControl>();
  slider.Changed().Add(*recorder, "Level");
  std::vector<float> heard;
  slider.AddChangeListener([&heard](float v) { heard.push_back(v); });

  struct Case {
    float set;
    float value;
    bool announced;
  };
  // The cases run on one slider in this order, and each depends on the value left before it: 2.0
  // gives no notice because 1.5 already clamped to 1.0, and NaN leaves the 0.0 that -4.0 produced.
  const Case cases[] = {
      {0.3f, 0.3f, true},  {0.3f, 0.3f, false},  // unchanged: no notice
      {1.5f, 1.0f, true},  {2.0f, 1.0f, false},  // clamped to the same value
      {-4.0f, 0.0f, true}, {kNaN, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    calls.clear();
    heard.clear();
    slider.Value(c.set);
    EXPECT_FLOAT_EQ(slider.Value(), c.value);
    if (c.announced) {
      EXPECT_EQ(calls, std::vector<std::string>{"level " + std::to_string(c.value)});
      EXPECT_EQ(heard, std::vector<float>{c.value});
    } else {
      EXPECT_TRUE(calls.empty());
      EXPECT_TRUE(heard.empty());
    }
  }
  // Clamping is silent; only the NaN case logs an error.
  EXPECT_EQ(ErrorCount(tw.log), 1);

  calls.clear();
  slider.ValueWithoutNotice(0.7f);
  EXPECT_FLOAT_EQ(slider.Value(), 0.7f);
  EXPECT_TRUE(calls.empty());
}

TEST_F(UiTest, SliderRangeReclampsAndRefusesBadBounds) {
  SliderControl& slider = tw.Object("Slider").Add<SliderControl>();
  std::vector<float> heard;
  slider.AddChangeListener([&heard](float v) { heard.push_back(v); });
  slider.Value(0.8f);
  slider.Range(0.0f, 0.5f);
  EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
  // Narrowing the range to 0.5 pulls 0.8 down to 0.5, and that change is announced like any other.
  EXPECT_EQ(heard, (std::vector<float>{0.8f, 0.5f}));

  // Reversed bounds and a NaN bound are each refused whole, so the range stays 0 to 0.5 and two
  // errors are logged.
  slider.Range(2.0f, 1.0f);
  slider.Range(kNaN, 1.0f);
  EXPECT_FLOAT_EQ(slider.Min(), 0.0f);
  EXPECT_FLOAT_EQ(slider.Max(), 0.5f);
  EXPECT_EQ(ErrorCount(tw.log), 2);
}

TEST_F(UiTest, PlayerMovesASliderOnlyWhenItCanBeUsed) {
  SceneObject& panel = tw.Object("Panel");
  PanelGroup& group = panel.Add<PanelGroup>();
  SliderControl& slider = tw.Object("Slider", &panel).Add<SliderControl>();
  // Move is the player's way in and reports whether it was accepted; setting Value from code makes
  // no such check.
  EXPECT_TRUE(slider.Move(0.4f));
  slider.Interactable(false);
  EXPECT_FALSE(slider.Move(0.9f));
  slider.Interactable(true);
  group.Interactable(false);
  EXPECT_FALSE(slider.Move(0.9f));
  EXPECT_FLOAT_EQ(slider.Value(), 0.4f);
}

// The clamped 0..1 values: opacity and fill amount follow one rule.
TEST_F(UiTest, OpacityAndFillAmountClampToZeroOneAndRefuseNaN) {
  PanelGroup& group = tw.Object("Panel").Add<PanelGroup>();
  FillImage& bar = tw.Object("Fuel").Add<FillImage>();
  struct Case {
    float set;
    float expected;
  };
  // Order matters: NaN comes right after 0.6 and must leave it. Infinity is a number for this rule
  // and clamps to 1.
  const Case cases[] = {{0.25f, 0.25f}, {1.0001f, 1.0f},
                        {-0.5f, 0.0f},  {0.6f, 0.6f},
                        {kNaN, 0.6f},   {std::numeric_limits<float>::infinity(), 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    group.Opacity(c.set);
    bar.FillAmount(c.set);
    EXPECT_FLOAT_EQ(group.Opacity(), c.expected);
    EXPECT_FLOAT_EQ(bar.FillAmount(), c.expected);
  }
  // One NaN case on two controls; infinity and the clamped values log nothing.
  EXPECT_EQ(ErrorCount(tw.log), 2);
  EXPECT_TRUE(tw.log.Contains("Fuel: fill amount is not a number; kept as it was"));
}

TEST_F(UiTest, ImagesKeepTheirColourUnlessItIsNotANumber) {
  TextureImage& slot = tw.Object("Slot").Add<TextureImage>();
  Image& chest = tw.Object("Chest").Add<Image>();
  Light& light = tw.Object("Lamp").Add<Light>();
  const Colour red{1, 0, 0, 1};
  slot.Colour(Colour::Clear());
  chest.Colour(red);
  // Scaling covers alpha too, so the stored colour is -1, 0, 0, -1: light colours are not clamped.
  light.Colour(red * -1.0f);  // a waveform may swing a light below zero
  // One NaN channel, alpha included, refuses the whole colour rather than just that channel.
  slot.Colour({kNaN, 1, 1, 1});
  chest.Colour({1, 1, 1, kNaN});
  light.Colour({1, kNaN, 1, 1});
  EXPECT_EQ(slot.Colour(), Colour::Clear());
  EXPECT_EQ(chest.Colour(), red);
  EXPECT_EQ(light.Colour(), (Colour{-1, 0, 0, -1}));
  EXPECT_EQ(ErrorCount(tw.log), 3);

  // Four bytes a pixel: 2 x 1 x 4 = 8, so index 7 below is the last byte.
  auto banner = std::make_shared<Texture>("banner", 2, 1, std::vector<std::uint8_t>(8, 255));
  slot.Texture(banner);
  EXPECT_EQ(slot.Texture()->Width(), 2);
  EXPECT_EQ(slot.Texture()->Pixels()[7], 255);
}

TEST_F(UiTest, TextureAlwaysHoldsWidthTimesHeightPixels) {
  const Texture wrong("bad", 3, 2, std::vector<std::uint8_t>(5, 9));
  // Five bytes do not fit 3 x 2 x 4 = 24, so the data is replaced by 24 zeros, and readers can
  // rely on the size.
  EXPECT_EQ(wrong.Pixels(), std::vector<std::uint8_t>(24, 0));
  const Texture negative("neg", -3, 2);
  EXPECT_TRUE(negative.Empty());
  EXPECT_EQ(negative.ByteCount(), 0u);
}

TEST_F(UiTest, MainCameraIsTheFirstRunningOneMarkedMain) {
  EXPECT_EQ(Camera::FindMain(tw.world), nullptr);
  // Created first but never marked main, so the search has to pass over it.
  Camera& minimap = tw.Object("Minimap").Add<Camera>();
  Camera& first = tw.Object("Main 1").Add<Camera>();
  Camera& second = tw.Object("Main 2").Add<Camera>();
  first.Main(true);
  second.Main(true);
  EXPECT_EQ(Camera::FindMain(tw.world), &first);
  // A camera on an inactive object is not running, so the search moves on to the next one marked
  // main.
  first.Object().Deactivate();
  EXPECT_EQ(Camera::FindMain(tw.world), &second);
  (void)minimap;

  second.FieldOfView(35.0f);
  EXPECT_FLOAT_EQ(second.FieldOfView(), 35.0f);
  second.FieldOfView(0.0f);
  EXPECT_FLOAT_EQ(second.FieldOfView(), Camera::kMinFieldOfView);
  second.FieldOfView(500.0f);
  EXPECT_FLOAT_EQ(second.FieldOfView(), Camera::kMaxFieldOfView);
  // Refused rather than clamped: the value stays at the maximum left by 500.
  second.FieldOfView(kNaN);
  EXPECT_FLOAT_EQ(second.FieldOfView(), Camera::kMaxFieldOfView);
}

TEST_F(UiTest, LightShinesWhileRunningWithIntensity) {
  Light& light = tw.Object("Siren light").Add<Light>();
  EXPECT_TRUE(light.Shining());
  light.Enabled(false);
  EXPECT_FALSE(light.Shining());
  // Switched back on first, so that the next false result comes from the intensity alone.
  light.Enabled(true);
  // Intensity is clamped at zero, unlike a light's colour, which may go negative.
  light.Intensity(-2.0f);
  EXPECT_FLOAT_EQ(light.Intensity(), 0.0f);
  EXPECT_FALSE(light.Shining());
  light.Intensity(kNaN);
  EXPECT_FLOAT_EQ(light.Intensity(), 0.0f);
}

}  // namespace
}  // namespace police
