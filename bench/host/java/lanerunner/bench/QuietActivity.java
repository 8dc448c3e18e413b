package lanerunner.bench;

/** A host activity whose methods take their texts and do nothing: what is left is the bridge. */
public class QuietActivity {
  public void ShowADOnPlay(String[] texts) {}

  public void ShowVideo(String[] texts) {}
}
