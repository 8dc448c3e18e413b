package lanerunner.test;

import java.util.ArrayList;
import java.util.List;
import lanerunner.engine.GameHost;

/** A host activity for the bridge's tests: it says what it was given, in words of ASCII. */
public class RecordingActivity {
  private final List<String> seen = new ArrayList<>();

  /** Each text as its length in UTF-16 units and its code points: "2:U+1F600". */
  public void Record(String[] texts) {
    for (String t : texts) {
      StringBuilder s = new StringBuilder().append(t.length()).append(':');
      t.codePoints().forEach(c -> s.append(String.format(" U+%04X", c)));
      seen.add(s.toString());
    }
  }

  /** A method whose name lies outside the Basic Multilingual Plane in part. */
  public void 调用𠀀(String[] texts) {
    seen.add("called with " + texts.length);
  }

  public void Fail(String[] texts) {
    throw new IllegalStateException("the host is busy");
  }

  public void Missing(String[] texts) {
    throw new NoSuchMethodError("built without Missing");
  }

  /** Answers with the texts it gets (object, method, text) on this thread. */
  public void Answer(String[] texts) {
    GameHost.sendMessage(texts[0], texts[1], texts[2]);
  }

  /** Answers from a thread of its own, which has ended when the call returns. */
  public void AnswerFromAnotherThread(String[] texts) throws InterruptedException {
    Thread t = new Thread(() -> GameHost.sendMessage(texts[0], texts[1], texts[2]));
    t.start();
    t.join();
  }

  /** Takes the texts and keeps nothing. */
  public void Drop(String[] texts) {}

  public void OneText(String text) {}

  public static void Static(String[] texts) {}

  public String[] takeSeen() {
    String[] out = seen.toArray(new String[0]);
    seen.clear();
    return out;
  }
}
