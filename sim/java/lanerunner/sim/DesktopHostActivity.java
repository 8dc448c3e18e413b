package lanerunner.sim;

import com.google.gson.JsonArray;
import com.google.gson.JsonElement;
import com.google.gson.JsonObject;
import com.google.gson.JsonParser;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import lanerunner.engine.GameHost;

/**
 * The phone's host application as a desktop stand-in, written as a phone's host activity is: a
 * Java object whose public methods the game calls by name through JNI, each with a {@code
 * String[]}, answering through {@link GameHost#sendMessage}. It answers as the game's C++
 * desktop host does, from the same profile file (which methods exist, the service answers, the
 * rewarded video, purchases, the real-name check, the mail answers).
 *
 * <p>A method the profile leaves out throws NoSuchMethodError, as a call into a host built
 * without that entry point fails. Every call it takes is kept (see {@link #takeCalls}) and
 * written to the game's log as one line. Answers that come later (the rewarded video's) follow
 * the game's clock, so that a run repeats exactly; the game drives it through {@link #tick}.
 */
public final class DesktopHostActivity {
  // Registered by the game's desktop build.
  private static native void log(String line);

  /** The game's real time in seconds, the clock of delayed answers. */
  private static native double realtime();

  private static native void quit();

  private static final String[][] SERVICE_EMAIL_ANSWERS = {
    {"EmailWork1", "客服邮箱："},
    {"EmailWork2", "lanerunner.service"},
    {"EmailWork3", ""},
    {"AppNameWork", "三道跑酷"},
    {"AppChannelWork", "桌面"},
  };
  private static final String[][] PURCHASE_ANSWERS = {
    {"charSelect", "charSelectCallBack"},
    {"capSelect", "capSelectCallBack"},
    {"knifSelect", "knifSelectCallBaxk"},
    {"otherSelect", "otherSelectCallBack"},
  };

  /** What a profile says; a setting it does not name keeps the cooperative default. */
  private static final class Profile {
    Set<String> methods = new LinkedHashSet<>();
    String setEmail = "10086";
    String setMorGame = "1";
    String setMoreGame = "1";
    String setPolicy = "1";
    boolean videoRewards = true;
    double videoSeconds = 1.0;
    Map<String, Boolean> purchases = new LinkedHashMap<>();
    String shopObject = "ShopManager";
    String realName = "none";
    String realNameObject = "Anti_addiction";
    Map<String, String> serviceEmail = new LinkedHashMap<>();
    String playerId = "desktop-player-1";
    String emailCode = "desktop-auth-code"; // null: the host never answers
    boolean cleanPackageAnswers = true;

    Profile(List<String> allMethods) {
      methods.addAll(allMethods);
      for (String[] p : PURCHASE_ANSWERS) purchases.put(p[0], true);
      for (String[] e : SERVICE_EMAIL_ANSWERS) serviceEmail.put(e[0], e[1]);
    }
  }

  private static final class Pending {
    final double due;
    final String object, method, text;

    Pending(double due, String object, String method, String text) {
      this.due = due;
      this.object = object;
      this.method = method;
      this.text = text;
    }
  }

  private final List<String> allMethods;
  // Per method: bit n set when a call may pass n texts, and those counts in words.
  private final Map<String, Integer> textCounts = new LinkedHashMap<>();
  private final Map<String, String> textCountsText = new LinkedHashMap<>();
  private Profile profile;
  private final List<String[]> calls = new ArrayList<>();
  private final List<Pending> pending = new ArrayList<>();

  /**
   * A host with the game's table of host methods (every method the game may call, the texts
   * each takes) and the default answers. A method of the table this class does not declare is
   * refused here, at the start, rather than at the game's first call of it.
   */
  public DesktopHostActivity(String[] allMethods, int[] textCounts, String[] textCountsText) {
    this.allMethods = List.copyOf(Arrays.asList(allMethods));
    for (int i = 0; i < allMethods.length; ++i) {
      try {
        getClass().getMethod(allMethods[i], String[].class);
      } catch (NoSuchMethodException e) {
        throw new IllegalStateException(
            "the game's table of host methods names " + allMethods[i] + ", which this host lacks");
      }
      this.textCounts.put(allMethods[i], textCounts[i]);
      this.textCountsText.put(allMethods[i], textCountsText[i]);
    }
    this.profile = new Profile(this.allMethods);
  }

  /** Reads a profile file; throws IllegalArgumentException naming the file and the fault. */
  public void loadProfileFile(String path) {
    String text;
    try {
      text = new String(Files.readAllBytes(Paths.get(path)), StandardCharsets.UTF_8);
    } catch (IOException e) {
      throw new IllegalArgumentException("host profile " + path + ": cannot be read");
    }
    loadProfile(text, path);
  }

  /** Takes a profile's JSON text; {@code source} names it in faults. */
  public synchronized void loadProfile(String json, String source) {
    try {
      profile = parse(json);
    } catch (RuntimeException e) {
      throw new IllegalArgumentException("host profile " + source + ": " + e.getMessage(), e);
    }
  }

  private Profile parse(String json) {
    JsonElement root = JsonParser.parseString(json);
    if (!root.isJsonObject()) throw new IllegalArgumentException("must be a JSON object");
    Profile p = new Profile(allMethods);
    JsonObject settings = root.getAsJsonObject();
    // The list of methods first, then what it goes without, wherever the file has them.
    if (settings.has("methods")) p.methods = methodList(settings.get("methods"), "methods");
    if (settings.has("without")) p.methods.removeAll(methodList(settings.get("without"), "without"));
    for (Map.Entry<String, JsonElement> e : settings.entrySet()) {
      String key = e.getKey();
      JsonElement v = e.getValue();
      switch (key) {
        case "methods":
        case "without":
          break;
        case "SetEmail":
          p.setEmail = text(v, key);
          break;
        case "SetMorGame":
          p.setMorGame = text(v, key);
          break;
        case "SetMoreGame":
          p.setMoreGame = text(v, key);
          break;
        case "SetPolicy":
          p.setPolicy = text(v, key);
          break;
        case "ShowVideo":
          for (Map.Entry<String, JsonElement> w : object(v, key).entrySet()) {
            if (w.getKey().equals("reward")) {
              p.videoRewards = flag(w.getValue(), "ShowVideo.reward");
            } else if (w.getKey().equals("afterSeconds")) {
              double s = w.getValue().getAsDouble();
              if (!(s >= 0)) throw new IllegalArgumentException("\"ShowVideo.afterSeconds\" < 0");
              p.videoSeconds = s;
            } else {
              throw new IllegalArgumentException("unknown setting \"ShowVideo." + w.getKey() + "\"");
            }
          }
          break;
        case "purchases":
          for (Map.Entry<String, JsonElement> w : object(v, key).entrySet()) {
            if (!p.purchases.containsKey(w.getKey()))
              throw new IllegalArgumentException("unknown method \"" + w.getKey() + "\"");
            p.purchases.put(w.getKey(), flag(w.getValue(), "purchases." + w.getKey()));
          }
          break;
        case "shopObject":
          p.shopObject = text(v, key);
          break;
        case "RealName":
          p.realName = text(v, key);
          break;
        case "realNameObject":
          p.realNameObject = text(v, key);
          break;
        case "GetServiceEmail":
          for (Map.Entry<String, JsonElement> w : object(v, key).entrySet()) {
            if (!p.serviceEmail.containsKey(w.getKey()))
              throw new IllegalArgumentException("unknown answer \"" + w.getKey() + "\"");
            p.serviceEmail.put(w.getKey(), text(w.getValue(), "GetServiceEmail." + w.getKey()));
          }
          break;
        case "GetPlayerID":
          p.playerId = text(v, key);
          break;
        case "getEmailCode":
          p.emailCode = v.isJsonNull() ? null : text(v, key);
          break;
        case "CleanPackageData":
          p.cleanPackageAnswers = flag(v, key);
          break;
        case "ads": // how the desktop window shows ads; this host shows none
          text(v, key);
          break;
        default:
          if (!key.equals("comment") && !key.startsWith("_"))
            throw new IllegalArgumentException("unknown method or setting \"" + key + "\"");
      }
    }
    return p;
  }

  private static String text(JsonElement v, String key) {
    if (!v.isJsonPrimitive() || !v.getAsJsonPrimitive().isString())
      throw new IllegalArgumentException("\"" + key + "\" must be a text");
    return v.getAsString();
  }

  private static boolean flag(JsonElement v, String key) {
    if (!v.isJsonPrimitive() || !v.getAsJsonPrimitive().isBoolean())
      throw new IllegalArgumentException("\"" + key + "\" must be true or false");
    return v.getAsBoolean();
  }

  private static JsonObject object(JsonElement v, String key) {
    if (!v.isJsonObject()) throw new IllegalArgumentException("\"" + key + "\" must be an object");
    return v.getAsJsonObject();
  }

  private Set<String> methodList(JsonElement v, String key) {
    if (!v.isJsonArray())
      throw new IllegalArgumentException("\"" + key + "\" must be a list of method names");
    Set<String> out = new LinkedHashSet<>();
    for (JsonElement m : (JsonArray) v) {
      String name = text(m, key);
      if (!allMethods.contains(name))
        throw new IllegalArgumentException("unknown method \"" + name + "\" in \"" + key + "\"");
      out.add(name);
    }
    return out;
  }

  /** The calls taken since the previous takeCalls(): each the method followed by its texts. */
  public synchronized String[][] takeCalls() {
    String[][] out = calls.toArray(new String[0][]);
    calls.clear();
    return out;
  }

  /** Sends the answers whose time has come; the game runs it at the end of every frame. */
  public void tick(double realSeconds) {
    List<Pending> due = new ArrayList<>();
    synchronized (this) {
      for (java.util.Iterator<Pending> it = pending.iterator(); it.hasNext(); ) {
        Pending p = it.next();
        if (p.due <= realSeconds + 1e-9) {
          due.add(p);
          it.remove();
        }
      }
    }
    for (Pending p : due) GameHost.sendMessage(p.object, p.method, p.text);
  }

  static String describe(String method, String[] args) {
    StringBuilder s = new StringBuilder(method).append('(');
    for (int i = 0; i < args.length; ++i) s.append(i > 0 ? ", \"" : "\"").append(args[i]).append('"');
    return s.append(')').toString();
  }

  private void answer(String object, String method, String text, double delay) {
    if (delay <= 0) {
      GameHost.sendMessage(object, method, text);
    } else {
      synchronized (this) {
        pending.add(new Pending(realtime() + delay, object, method, text));
      }
    }
  }

  private void answer(String object, String method, String text) {
    answer(object, method, text, 0);
  }

  private void take(String method, String[] texts) {
    String[] args = texts == null ? new String[0] : texts;
    Profile p;
    synchronized (this) {
      p = profile;
      if (!p.methods.contains(method))
        throw new NoSuchMethodError("this host has no method " + method + "(String[])");
      // A call with texts the table does not give the method is the game's fault, and a host's
      // method would fail on it: said, and refused.
      if (args.length > 7 || (textCounts.get(method) >> args.length & 1) == 0) {
        String why = method + " takes " + textCountsText.get(method) + ", not " + args.length;
        log("host: refused " + describe(method, args) + ": " + why);
        throw new IllegalArgumentException(why);
      }
      String[] call = new String[args.length + 1];
      call[0] = method;
      System.arraycopy(args, 0, call, 1, args.length);
      calls.add(call);
    }
    log("host: " + describe(method, args));
    String arg0 = args.length > 0 ? args[0] : "";
    String arg1 = args.length > 1 ? args[1] : "";
    String arg2 = args.length > 2 ? args[2] : "";
    switch (method) {
      case "ShowVideo":
        // With only an object name the host calls back the conventional reward method.
        if (args.length > 0 && p.videoRewards)
          answer(arg0, args.length >= 2 ? arg1 : "RewardCallBack", arg2, p.videoSeconds);
        break;
      case "SetEmail":
        answer(arg0, args.length >= 2 ? arg1 : "SetEmail", p.setEmail);
        break;
      case "SetMoreGame":
        answer(arg0, args.length >= 2 ? arg1 : "setMoreGame", p.setMoreGame);
        break;
      case "SetPolicy":
        answer(arg0, args.length >= 2 ? arg1 : "setPolicy", p.setPolicy);
        break;
      case "SetMorGame":
        answer(arg0, "SetMorGame", p.setMorGame);
        break;
      case "charSelect":
      case "capSelect":
      case "knifSelect":
      case "otherSelect":
        for (String[] a : PURCHASE_ANSWERS)
          if (a[0].equals(method) && p.purchases.get(method)) answer(p.shopObject, a[1], arg0);
        break;
      case "RealName":
        if (!p.realName.equals("none")) answer(p.realNameObject, p.realName, "");
        break;
      case "GetServiceEmail":
        for (Map.Entry<String, String> e : p.serviceEmail.entrySet())
          answer(arg0, e.getKey(), e.getValue());
        break;
      case "GetPlayerID":
        answer(arg0, args.length >= 2 ? arg1 : "SendEmailWork", p.playerId);
        break;
      case "getEmailCode":
        if (p.emailCode != null)
          answer(arg0, args.length >= 2 ? arg1 : "getEmailCodeCallBack", p.emailCode);
        break;
      case "CleanPackageData":
        if (p.cleanPackageAnswers) answer("Zelk_LogOutButton", "CleanPackageCallBack", "");
        break;
      case "adQuit":
      case "VespExit":
        quit();
        break;
      default: // an ad: shown, nothing to answer
    }
  }

  // ---- the host method table: what the game may call ----

  public void ShowADOnPlay(String[] a) { take("ShowADOnPlay", a); }
  public void ShowADOnAnyWhere(String[] a) { take("ShowADOnAnyWhere", a); }
  public void ShowADOnStart(String[] a) { take("ShowADOnStart", a); }
  public void ShowADOnSetting(String[] a) { take("ShowADOnSetting", a); }
  public void ShowADOnFinish(String[] a) { take("ShowADOnFinish", a); }
  public void ShowADOnPause(String[] a) { take("ShowADOnPause", a); }
  public void ShowADOnBack(String[] a) { take("ShowADOnBack", a); }
  public void ShowOPPO(String[] a) { take("ShowOPPO", a); }
  public void ShowVIVO(String[] a) { take("ShowVIVO", a); }
  public void ShowOV(String[] a) { take("ShowOV", a); }
  public void Show233(String[] a) { take("Show233", a); }
  public void ShowSanXing(String[] a) { take("ShowSanXing", a); }
  public void ShowTestNative(String[] a) { take("ShowTestNative", a); }
  public void ShowTestChaPing(String[] a) { take("ShowTestChaPing", a); }
  public void ShowTestTable(String[] a) { take("ShowTestTable", a); }
  public void MoreGame(String[] a) { take("MoreGame", a); }
  public void Policy(String[] a) { take("Policy", a); }
  public void adPause(String[] a) { take("adPause", a); }
  public void adQuit(String[] a) { take("adQuit", a); }
  public void BagGift(String[] a) { take("BagGift", a); }
  public void VespExit(String[] a) { take("VespExit", a); }
  public void CleanPackageData(String[] a) { take("CleanPackageData", a); }
  public void RealName(String[] a) { take("RealName", a); }
  public void ShowVideo(String[] a) { take("ShowVideo", a); }
  public void SetEmail(String[] a) { take("SetEmail", a); }
  public void SetMoreGame(String[] a) { take("SetMoreGame", a); }
  public void SetPolicy(String[] a) { take("SetPolicy", a); }
  public void SetMorGame(String[] a) { take("SetMorGame", a); }
  public void charSelect(String[] a) { take("charSelect", a); }
  public void capSelect(String[] a) { take("capSelect", a); }
  public void knifSelect(String[] a) { take("knifSelect", a); }
  public void otherSelect(String[] a) { take("otherSelect", a); }
  public void GetServiceEmail(String[] a) { take("GetServiceEmail", a); }
  public void GetPlayerID(String[] a) { take("GetPlayerID", a); }
  public void getEmailCode(String[] a) { take("getEmailCode", a); }
}
