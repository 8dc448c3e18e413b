package lanerunner.engine;

/**
 * Where the game finds the host activity, and how the host answers it.
 *
 * <p>The host application sets its current activity here (on a phone in the activity's
 * onCreate and onResume; the desktop stand-in when it starts). The game calls the activity's
 * public methods by name, each taking a {@code String[]} of texts. The host answers with {@link
 * #sendMessage}, from any thread: the game queues the message and delivers it to the named
 * method of the named scene object on its main thread, between frames.
 */
public final class GameHost {
  private static volatile Object currentActivity;

  private GameHost() {}

  public static void setCurrentActivity(Object activity) {
    currentActivity = activity;
  }

  /** The activity the game's calls go to; null when there is none. */
  public static Object currentActivity() {
    return currentActivity;
  }

  /**
   * A message to the scene object named {@code object}: its components' operation {@code
   * method} is called with {@code text}. A null text is sent as the empty text. Registered by
   * the game when its host bridge starts; calling it earlier throws UnsatisfiedLinkError.
   */
  public static native void sendMessage(String object, String method, String text);
}
