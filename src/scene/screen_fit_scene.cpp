// MainScene::FitScreen: the screen fit (ui/screen_fit.h) over this scene's canvas, camera rig
// and slot bar.
#include "bar/tile_bar.h"
#include "bar/ui_tile_bar.h"
#include "game/game_mgr.h"
#include "platform/core/node.h"
#include "scene/main_scene.h"
#include "ui/screen_fit.h"
#include "ui/ui_scene.h"

void MainScene::FitScreen(int w, int h) {
    if (!ui || !gameMgr) return;
    if (designFov_[0] <= 0.0f) {
        designFov_[0] = gameMgr->fov_Table;
        designFov_[1] = gameMgr->fov_Arcade;
    }
    ScreenFitTargets t;
    t.canvasRoot = &ui->canvas.Root();
    t.camera = &camera;
    t.cameraRig = cameraNode;
    t.rigPosition = sceneData.cameraPosition;
    t.rigEuler = sceneData.cameraEuler;
    if (sceneData.slots.size() >= 6) t.keepAboveBottom = (sceneData.slots.front() + sceneData.slots[5]) * 0.5f;
    const SceneBox& table = sceneData.table;
    t.tableTop = table.center + glm::vec3(0.0f, table.size.y * 0.5f, table.size.z * 0.5f);
    t.fieldsOfView[0] = &gameMgr->fov_Table;
    t.fieldsOfView[1] = &gameMgr->fov_Arcade;
    t.designFieldsOfView[0] = designFov_[0];
    t.designFieldsOfView[1] = designFov_[1];
    // The in-play buttons sit in the corner where tall phones have their camera.
    t.adaptive = ui->canvas.Find("PlayButtons");
    const ScreenFitResult fit = ApplyScreenFit(t, w, h);
    ui->Hud().SetTableRise(fit.tableTopRise);
    gameMgr->Change_Camera();
    // The buy-slot buttons stand over the 3D slots, wherever the camera now shows them.
    if (tileBar && tileBar->slot_TileBar && sceneData.slots.size() >= 8) {
        const auto& slots = sceneData.slots;
        tileBar->slot_TileBar->Place(camera, (slots.front() + slots[5]) * 0.5f, slots[6], slots[7]);
    }
}
