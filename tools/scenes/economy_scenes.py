#!/usr/bin/env python3
"""Writes the economy's small scenes: assets/scenes/Garage.json (the bus garage: the buses on
display, a carousel, prices, buy and start buttons), Oficina.json (the workshop: ride height,
lift, light colours) and Roleta.json (the prize wheel). Deterministic; rerun after editing:

  tools/scenes/economy_scenes.py
"""
import json, math, os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The buses of the garage: display model, name, price. Bus 1 is the player's first bus.
BUSES = [("models/citybus.glb", "Ônibus Urbano", 0),
         ("models/citybus_intercity.glb", "Ônibus Intercidades", 150000)]

def rect(ax, ay, x, y, w, h, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": [ax, ay], "anchorMax": [ax, ay],
            "anchoredPosition": [x, y], "sizeDelta": [w, h], "pivot": list(pivot)}

def colour(hexs):
    h = hexs.lstrip("#")
    c = [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)]
    return c + [round(int(h[6:8], 16) / 255, 3) if len(h) == 8 else 1]

def image(hexs, sprite=None):
    c = {"type": "Image", "color": colour(hexs)}
    if sprite:
        c["sprite"] = sprite
    return c

def text(t, size, hexs, align=4):
    return {"type": "Text", "text": t, "fontSize": size, "alignment": align,
            "color": colour(hexs), "wrap": False}

def label(name, t, size, hexs, ax, ay, x, y, w, h, align=4):
    return {"name": name, "components": [rect(ax, ay, x, y, w, h), text(t, size, hexs, align)]}

def button(name, caption, ax, ay, x, y, w, h, target, component, operation, arg=None,
           fill="#eeab1c", ink="#1a1408", active=True, first=None):
    click = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        click["arg"] = arg
    clicks = ([first] if first else []) + [click]
    o = {"name": name, "components": [rect(ax, ay, x, y, w, h), image(fill),
                                      {"type": "Button", "onClick": clicks}],
         "children": [label("Text", caption, 24, ink, 0.5, 0.5, 0, 0, w, h)]}
    if not active:
        o["active"] = False
    return o

def canvas(children):
    return {"name": "Canvas", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "renderMode": 0, "uiScaleMode": 1, "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5}], "children": children}

def holder():
    return {"name": "Data", "tag": "DATA", "components": [{"type": "DataGame"}, {"type": "DATA"}]}

def money_panel():
    return {"name": "MoneyPanel", "components": [rect(0, 1, 16, -16, 260, 44, (0, 1)),
                                                 image("#10161fcc")],
            "children": [{"name": "Money", "components": [
                rect(0.5, 0.5, 0, 0, 240, 40), text("", 26, "#7ee081"),
                {"type": "Dinheiro", "MoneyUI": "@Canvas/MoneyPanel/Money#Text"}]}]}

def floor_and_light(camera_pos, camera_rot):
    return [
        {"name": "Camera", "position": camera_pos, "rotation": camera_rot,
         "components": [{"type": "Camera", "clearFlags": 1,
                         "backgroundColor": colour("#1c2430"), "fieldOfView": 50}]},
        {"name": "Sun", "rotation": [45, -35, 0],
         "components": [{"type": "Light", "lightType": 1, "intensity": 1.1}]},
        {"name": "Fill", "position": [0, 6, -6],
         "components": [{"type": "Light", "intensity": 1.2, "range": 25}]},
        {"name": "Floor", "position": [0, -0.5, 0], "scale": [40, 1, 40],
         "components": [{"type": "BoxCollider"}, {"type": "MeshFilter", "mesh": "Primitives/Box"},
                        {"type": "MeshRenderer", "materials": ["materials/SampleGround"]}]},
        {"name": "BackWall", "position": [0, 4, 9], "scale": [40, 8, 0.5],
         "components": [{"type": "MeshFilter", "mesh": "Primitives/Box"},
                        {"type": "MeshRenderer", "materials": ["materials/SampleOrange"]}]},
    ]

def bus_display(name, model, yaw, title):
    # The body and its wheels where the bus's wheel colliders hold them at rest.
    wheels = []
    for wn, x, z, m, flip in [("FR", 1.05, 3.2, "front", False), ("FL", -1.05, 3.2, "front", True),
                              ("RR", 1.05, -2.8, "rear", False), ("RL", -1.05, -2.8, "rear", True)]:
        w = {"name": wn, "position": [x, 0.5, z], "model": f"models/citybus_wheel_{m}.glb"}
        if flip:
            w = {"name": wn, "position": [x, 0.5, z],
                 "children": [{"name": "Outboard", "rotation": [0, 180, 0],
                               "model": f"models/citybus_wheel_{m}.glb"}]}
        wheels.append(w)
    # The name above the bus, facing the camera (TextMesh glyphs read from -z).
    plate = {"name": "Nome", "position": [0, 4.3, 0], "rotation": [0, -yaw, 0],
             "components": [{"type": "TextMesh", "text": title, "fontSize": 64,
                             "characterSize": 0.1, "anchor": 4, "alignment": 1,
                             "color": colour("#eeab1c")}]}
    return {"name": name, "position": [0, 0, 0], "rotation": [0, yaw, 0],
            "children": [{"name": "Body", "model": model}] + wheels + [plate]}

def garage():
    n = len(BUSES)
    displays = [bus_display(f"Veiculo{i + 1}", m, 125, t) for i, (m, t, _) in enumerate(BUSES)]
    ui = [label("Title", "Garagem", 44, "#ffffff", 0.5, 1, 0, -50, 600, 60), money_panel(),
          label("Preco", "Preço:", 26, "#d0d6e0", 0.5, 0, -120, 150, 200, 40, 5),
          label("ValorVeiculos", "", 30, "#ffffff", 0.5, 0, 110, 150, 240, 40, 3),
          button("Anterior", "<", 0, 0.5, 60, 0, 80, 80, "@Garage", "SelectionCar", "Anterior"),
          button("Proximo", ">", 1, 0.5, -60, 0, 80, 80, "@Garage", "SelectionCar", "Proximo"),
          button("Voltar", "Menu", 1, 1, -90, -40, 140, 50, "@Garage", "Menu", "ChangeScene",
                 "Menu", fill="#5a6470", ink="#ffffff")]
    buy, start, poor = [], [], []
    for i, (_, title, price) in enumerate(BUSES):
        buy.append(button(f"Comprar{i + 1}", "Comprar", 0.5, 0, -110, 80, 200, 60, "@Garage",
                          "SelectionCar", f"ComprarVeiculo{i + 1}"))
        start.append(button(f"Comecar{i + 1}", "Dirigir", 0.5, 0, 110, 80, 200, 60, "@Garage",
                            "Menu", "ChangeScene", "Loading", fill="#3c9a4a", ink="#ffffff",
                            active=False,
                            first={"target": "@Garage", "component": "SelectionCar",
                                   "operation": "Escolher"}))
        poor.append(label(f"SemDinheiro{i + 1}", "Dinheiro insuficiente", 26, "#ff6b5b", 0.5, 0,
                          0, 30, 500, 36))
        poor[-1]["active"] = False
    ui += buy + start + poor
    selection = {"type": "SelectionCar", "BotaoProximo": "@Canvas/Proximo",
                 "BotaoAnterior": "@Canvas/Anterior",
                 "Veiculos": [f"@Veiculo{i + 1}" for i in range(n)],
                 "BotoesComprar": [f"@Canvas/Comprar{i + 1}" for i in range(n)],
                 "DinheiroInsuficiente": [f"@Canvas/SemDinheiro{i + 1}" for i in range(n)],
                 "BotaoComeçar": [f"@Canvas/Comecar{i + 1}" for i in range(n)],
                 "ValorCarros": [p for _, _, p in BUSES],
                 "QuantidadeVeiculos": n - 1,
                 "ValorVeiculos": "@Canvas/ValorVeiculos#Text"}
    objects = floor_and_light([0, 3.4, -15], [9, 0, 0]) + displays + [
        holder(), {"name": "Garage", "components": [selection, {"type": "Menu"}]},
        canvas(ui)]
    return {"name": "Garage", "objects": objects}

def oficina():
    bus = {"name": "Onibus", "template": "Templates/CityBus", "position": [0, 0.35, 0],
           "rotation": [0, 150, 0]}
    ui = [label("Title", "Oficina", 44, "#ffffff", 0.5, 1, 0, -50, 600, 60), money_panel(),
          label("AlturaTexto", "Altura da suspensão", 24, "#d0d6e0", 0, 0, 190, 250, 340, 36),
          {"name": "Altura", "components": [rect(0, 0, 190, 210, 320, 24), image("#2a3240"),
                                            {"type": "Slider", "minValue": -0.2, "maxValue": 0.3,
                                             "value": 0,
                                             "fillRect": "@Canvas/Altura/Fill#RectTransform"}],
           "children": [{"name": "Fill", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1],
                "sizeDelta": [0, 0]}, image("#eeab1c")]}]},
          button("Erguer", "Erguer", 0, 0, 110, 140, 160, 50, "@Elevador", "SuspOficina", "Erguer"),
          button("Baixar", "Baixar", 0, 0, 280, 140, 160, 50, "@Elevador", "SuspOficina", "Baixar"),
          label("LuzTexto", "Luz interna", 24, "#d0d6e0", 1, 0, -250, 250, 300, 36),
          label("FarolTexto", "Farol", 24, "#d0d6e0", 1, 0, -250, 150, 300, 36),
          button("Voltar", "Menu", 1, 1, -90, -40, 140, 50, "@Workshop", "Menu", "ChangeScene",
                 "Menu", fill="#5a6470", ink="#ffffff")]
    colours = [("Branco", "#f2f2f2"), ("Vermelho", "#d23a2a"), ("Azul", "#2c6ad0"),
               ("Verde", "#3c9a4a")]
    for i, (cname, hexs) in enumerate(colours):
        x = -370 + i * 80
        ui.append({"name": f"Luz{cname}", "components": [rect(1, 0, x, 205, 64, 44), image(hexs),
                                                        {"type": "Button"}]})
        ui.append({"name": f"Farol{cname}", "components": [rect(1, 0, x, 105, 64, 44),
                                                          image(hexs), {"type": "Button"}]})
    lights = {"type": "ConfigLuzes", "LuzInterna": "@LuzInterna#Light",
              "Projetor": "materials/SignAmber",
              "Brancoo": "@Canvas/LuzBranco#Button", "Vermelhoo": "@Canvas/LuzVermelho#Button",
              "Azull": "@Canvas/LuzAzul#Button", "Verdee": "@Canvas/LuzVerde#Button",
              "Fa_Branco": "@Canvas/FarolBranco#Button",
              "Fa_Vermelho": "@Canvas/FarolVermelho#Button",
              "Fa_Azul": "@Canvas/FarolAzul#Button", "Fa_Verde": "@Canvas/FarolVerde#Button",
              "Branco": colour("#ffffff"), "Vermelho": colour("#ff2a1a"),
              "Azul": colour("#2a5cff"), "Verde": colour("#2aff5c")}
    wheels = [f"@Onibus/Wheels/{w}#WheelCollider" for w in ("FR", "FL", "RR", "RL")]
    objects = floor_and_light([8.5, 3.6, -10.5], [14, -38, 0]) + [
        {"name": "Elevador", "position": [0, 0, 0], "components": [{"type": "SuspOficina"}],
         "children": [{"name": "Plataforma", "position": [0, -0.05, 0], "scale": [4, 0.1, 13],
                       "components": [{"type": "BoxCollider"},
                                      {"type": "MeshFilter", "mesh": "Primitives/Box"},
                                      {"type": "MeshRenderer",
                                       "materials": ["materials/BusBumper"]}]}]},
        bus,
        {"name": "LuzInterna", "position": [0, 2.4, 0],
         "components": [{"type": "Light", "intensity": 2.5, "range": 8}]},
        holder(),
        {"name": "Workshop", "components": [
            {"type": "SuspAr", "rodas": wheels, "Alltura": "@Canvas/Altura#Slider",
             "min": -0.2, "max": 0.3}, lights, {"type": "Menu"}]},
        canvas(ui)]
    return {"name": "Oficina", "objects": objects}

def roleta():
    prizes = [100, 500, 1000, 200, 5000, 300, 2000, 50]
    labels = []
    for k, p in enumerate(prizes):
        # Sector k is centred k × 45° clockwise from the top of the unturned wheel.
        a = -k * 45
        r = 150
        x = r * math.sin(math.radians(-a))
        y = r * math.cos(math.radians(-a))
        labels.append({"name": f"Premio{k}", "rotation": [0, 0, a],
                       "components": [rect(0.5, 0.5, round(x, 2), round(y, 2), 140, 40),
                                      text(f"{p}", 30, "#ffffff")]})
    wheel = {"name": "Roda", "components": [
        rect(0.5, 0.5, 0, -20, 460, 460), image("#ffffff", "textures/ui/prize_wheel"),
        {"type": "Rigidbody2D"}, {"type": "AudioSource", "clip": "sounds/wheel_tick"},
        {"type": "Roleta", "numeroItensRoleta": 8, "premios": prizes,
         "textoResultado": "@Canvas/Resultado#Text", "girarRoletaBtn": "@Canvas/Girar",
         "VaiproMenu": "@Canvas/Menu", "Ganhoumoney": "@Premio#AudioSource"}],
        "children": labels}
    ui = [label("Title", "Roleta de prêmios", 44, "#ffffff", 0.5, 1, 0, -50, 700, 60),
          money_panel(), wheel,
          {"name": "Ponteiro", "components": [rect(0.5, 0.5, 0, 230, 48, 48),
                                              image("#ffffff", "textures/ui/prize_pointer")]},
          button("Girar", "Girar", 0.5, 0, 0, 60, 220, 64, "@Canvas/Roda", "Roleta",
                 "GirarRoleta"),
          button("Menu", "Menu", 0.5, 0, 0, 60, 220, 64, "@Canvas/Roda", "Menu",
                 "ChangeScene", "Menu", fill="#5a6470", ink="#ffffff", active=False),
          label("Resultado", "", 40, "#eeab1c", 0.5, 0, 0, 140, 700, 56)]
    ui[-1]["active"] = False
    wheel["components"].append({"type": "Menu"})
    cam = {"name": "Camera", "components": [{"type": "Camera", "clearFlags": 1,
                                             "backgroundColor": colour("#17202b")}]}
    chime = {"name": "Premio", "components": [{"type": "AudioSource", "clip": "sounds/prize_chime",
                                               "playOnAwake": False}]}
    return {"name": "Roleta", "objects": [cam, holder(), chime, canvas(ui)]}

def main():
    for scene in (garage(), oficina(), roleta()):
        path = os.path.join(ROOT, "assets/scenes", scene["name"] + ".json")
        with open(path, "w") as f:
            f.write(json.dumps(scene, indent=1, ensure_ascii=False) + "\n")
        print("wrote", path)

if __name__ == "__main__":
    main()
