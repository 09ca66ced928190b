import { describe, expect, it } from "vitest";
import { setProductArchived, setProductCategory } from "./catalog";
import { categoryFixes, seedCategories, seedIfEmpty, seedProducts } from "./seed";
import { MemoryStorage } from "../testing/memoryStorage";
import { countCalls, useFreshDb } from "./testing/freshDb";
import { fixture } from "../testing/fixture";

function slug(text: string): string {
  return text
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "_")
    .replace(/^_+|_+$/g, "");
}

/** The catalogue products whose ids follow no rule: fixed once, never to change. */
const pinnedIds: [brand: string, name: string, id: string][] = [
  ["Cintra", "Cintra", "ad0a6ca9534993e6f229aac2c9d654a6"],
  ["Petra", "Petra", "f4c8a96a83964eb9ab34584b19318c92"],
  ["Wals", "Wals", "f641a35a947c748815b4e95c16bb12c4"],
  ["Benson & Hedges", "Maço", "cig_benson_hedges_maco"],
  ["Camel", "Maço", "cig_camel_maco"],
  ["Carlton", "Carlton Vermelho Maço", "cig_carlton_carlton_vermelho_maco"],
  ["Chesterfield", "Maço", "cig_chesterfield_maco"],
  ["Derby", "Derby Azul Maço", "cig_derby_derby_azul_maco"],
  ["Derby", "Derby Vermelho Maço", "cig_derby_derby_vermelho_maco"],
  ["Free", "Free Azul Maço", "cig_free_free_azul_maco"],
  ["Free", "Free Vermelho Maço", "cig_free_free_vermelho_maco"],
  ["Hollywood", "Hollywood Azul Maço", "cig_hollywood_hollywood_azul_maco"],
  ["Hollywood", "Hollywood Vermelho Maço", "cig_hollywood_hollywood_vermelho_maco"],
  ["Kent", "Maço", "cig_kent_maco"],
  ["L&M", "Maço", "cig_l_m_maco"],
  ["Lucky Strike", "Maço", "cig_lucky_strike_maco"],
  ["Marlboro", "Marlboro Black Maço", "cig_marlboro_marlboro_black_maco"],
  ["Marlboro", "Marlboro Gold Maço", "cig_marlboro_marlboro_gold_maco"],
  ["Marlboro", "Marlboro Ice Maço", "cig_marlboro_marlboro_ice_maco"],
  ["Marlboro", "Marlboro Menthol Maço", "cig_marlboro_marlboro_menthol_maco"],
  ["Marlboro", "Marlboro Vermelho Maço", "cig_marlboro_marlboro_vermelho_maco"],
  ["Minister", "Minister Vermelho Maço", "cig_minister_minister_vermelho_maco"],
  ["Pall Mall", "Maço", "cig_pall_mall_maco"],
  ["Parliament", "Maço", "cig_parliament_maco"],
  ["Winston", "Maço", "cig_winston_maco"],
  ["Arcor", "Bala 7 Belo", "dc_arcor_bala_7_belo"],
  ["Arcor", "Balas Butter Toffees", "dc_arcor_balas_butter_toffees"],
  ["Arcor", "Pirulito Big Big", "dc_arcor_pirulito_big_big"],
  ["Banzai", "Pirulito Pop Kiss", "dc_banzai_pirulito_pop_kiss"],
  ["Bubbaloo", "Chiclete Bubbaloo Morango", "dc_bubbaloo_chiclete_bubbaloo_morango"],
  ["Bubbaloo", "Chiclete Bubbaloo Tutti-Frutti", "dc_bubbaloo_chiclete_bubbaloo_tutti_frutti"],
  ["Diversos", "Caixa de Bombom Variedades", "dc_diversos_caixa_de_bombom_variedades"],
  ["Dori", "Balas Mastigáveis Iogurte 100", "dc_dori_balas_mastigaveis_iogurte_100"],
  ["Ferrero", "Ferrero Rocher", "dc_ferrero_ferrero_rocher"],
  ["Ferrero", "Kinder Bueno", "dc_ferrero_kinder_bueno"],
  ["Ferrero", "Kinder Ovo", "dc_ferrero_kinder_ovo"],
  ["Garoto", "Barra de Chocolate Talento Castanha-do-Pará", "dc_garoto_barra_de_chocolate_talento_castanha_do_para"],
  ["Garoto", "Chocolate Batom Ao Leite", "dc_garoto_chocolate_batom_ao_leite"],
  ["Garoto", "Chocolate Batom Branco", "dc_garoto_chocolate_batom_branco"],
  ["Genérico", "Dadinho de Amendoim", "dc_generico_dadinho_de_amendoim"],
  ["Genérico", "Doce de Leite em Canudinho", "dc_generico_doce_de_leite_em_canudinho"],
  ["Genérico", "Doce de Leite em Pote", "dc_generico_doce_de_leite_em_pote"],
  ["Genérico", "Doce de Mocotó", "dc_generico_doce_de_mocoto"],
  ["Genérico", "Geladinho / Sacolé", "dc_generico_geladinho_sacole"],
  ["Genérico", "Pingo de Leite", "dc_generico_pingo_de_leite"],
  ["Genérico", "Pé de Moleque", "dc_generico_pe_de_moleque"],
  ["Genérico", "Pé de Moça", "dc_generico_pe_de_moca"],
  ["Halls", "Bala Halls Extra Forte", "dc_halls_bala_halls_extra_forte"],
  ["Halls", "Bala Halls Melancia", "dc_halls_bala_halls_melancia"],
  ["Halls", "Bala Halls Mentol", "dc_halls_bala_halls_mentol"],
  ["Lacta", "Barra de Chocolate Diamante Negro", "dc_lacta_barra_de_chocolate_diamante_negro"],
  ["Lacta", "Barra de Chocolate Laka", "dc_lacta_barra_de_chocolate_laka"],
  ["Lacta", "Bis Ao Leite", "dc_lacta_bis_ao_leite"],
  ["Lacta", "Bis Branco", "dc_lacta_bis_branco"],
  ["Lacta", "Bombom Ouro Branco", "dc_lacta_bombom_ouro_branco"],
  ["Lacta", "Bombom Sonho de Valsa", "dc_lacta_bombom_sonho_de_valsa"],
  ["Mars", "M&M's Amendoim", "dc_mars_m_m_s_amendoim"],
  ["Mars", "M&M's Chocolate", "dc_mars_m_m_s_chocolate"],
  ["Mars", "Snickers", "dc_mars_snickers"],
  ["Mentos", "Mentos Fruit", "dc_mentos_mentos_fruit"],
  ["Mentos", "Mentos Mints", "dc_mentos_mentos_mints"],
  ["Nestlé", "Barra de Chocolate Galak", "dc_nestle_barra_de_chocolate_galak"],
  ["Nestlé", "Charge", "dc_nestle_charge"],
  ["Nestlé", "Chokito", "dc_nestle_chokito"],
  ["Nestlé", "KitKat Ao Leite", "dc_nestle_kitkat_ao_leite"],
  ["Peccin", "Trento", "dc_peccin_trento"],
  ["Santa Helena", "Paçoca Rolha", "dc_santa_helena_pacoca_rolha"],
  ["Trident", "Chiclete Trident Hortelã", "dc_trident_chiclete_trident_hortela"],
  ["Trident", "Chiclete Trident Melancia", "dc_trident_chiclete_trident_melancia"],
  ["Trident", "Chiclete Trident Menta", "dc_trident_chiclete_trident_menta"],
  ["Monster", "Energy", "21d958d9d18d1d68f13f30ba6e7cd0cc"],
  ["Monster", "Monster Ultra 473ml", "ene_monster_ultra_473ml"],
  ["Monster", "Monster Mango Loco 473ml", "ene_monster_mango_loco_473ml"],
  ["Monster", "Monster Absolutely Zero 473ml", "ene_monster_absolutely_zero_473ml"],
  ["St-Pierre", "Tônica", "dd3c2fbc96148ed597da2cd40874a87e"],
  ["Aurora", "Espumante", "78862cf3731da7cd9ea15bce634fa122"],
  ["Casa Valduga", "Espumante", "7b702ab4caa27ec7270d40ebedfcbe9b"],
  ["Chandon", "Brut", "32720e00ff2234d542ebc1aa5d048df1"],
  ["Cinzano", "Espumante", "b616755d46f02b747e5fb961691584e1"],
  ["Freixenet", "Cava", "fbcca6169de834583fdfff3ba792c507"],
  ["Martini", "Prosecco", "9bd295f36e09625201837615c904683a"],
  ["Salton", "Brut", "69f8233b1978517dcac417810a6fd0c5"],
  ["Jurupinga", "Licor", "75ffe2c6a5f0a2c73dacd4d888334bf9"],
  ["Licor 43", "Licor", "509d86109c9da2e62531650c4726dde5"],
  ["Fumax", "Carvão de Coco 250g", "nrg_fumax_carvao_de_coco_250g"],
  ["Fumax", "Carvão de Coco 500g", "nrg_fumax_carvao_de_coco_500g"],
  ["Fumax", "Carvão de Coco 1kg", "nrg_fumax_carvao_de_coco_1kg"],
  ["Mundial", "Folhas de Alumínio 50un", "nrg_mundial_folhas_de_aluminio_50un"],
  ["Genérico", "Rosh de Cerâmica", "nrg_generico_rosh_de_ceramica"],
  ["Genérico", "Vaso / Base", "nrg_generico_vaso_base"],
  ["Genérico", "Mangueira de Silicone", "nrg_generico_mangueira_de_silicone"],
  ["Genérico", "Piteira para Narguilé", "nrg_generico_piteira_para_narguile"],
  ["Genérico", "Maçarico", "nrg_generico_macarico"],
  ["Genérico", "Abafador", "nrg_generico_abafador"],
  ["Genérico", "Prato de Narguilé", "nrg_generico_prato_de_narguile"],
  ["Genérico", "Pegador de Carvão", "nrg_generico_pegador_de_carvao"],
  ["Genérico", "Tesoura", "nrg_generico_tesoura"],
  ["Genérico", "Dichavador", "nrg_generico_dichavador"],
  ["Genérico", "Carvão de Lenha (pacote)", "nrg_generico_carvao_de_lenha_pacote"],
  ["Bem Bolado", "Seda + Piteira", "nrg_bem_bolado_seda_piteira"],
  ["Acrema", "Essência / Tabaco 50g", "nrg_acrema_essencia_tabaco_50g"],
  ["Zomo", "Essência 50g", "nrg_zomo_essencia_50g"],
  ["Canção", "Vinho de Mesa", "vin_cancao_vinho_de_mesa"],
  ["Casillero del Diablo", "Vinho Tinto", "vin_casillero_del_diablo_vinho_tinto"],
  ["Concha y Toro", "Vinho Tinto", "vin_concha_y_toro_vinho_tinto"],
  ["Miolo", "Vinho Tinto Seleção", "vin_miolo_vinho_tinto_selecao"],
  ["Pergola", "Vinho de Mesa", "vin_pergola_vinho_de_mesa"],
  ["Quinta do Morgado", "Vinho Tinto", "0591cde8aaa5eafefe5650f139b30308"],
  ["Salton", "Vinho Tinto Reserva", "93af66bcc261ad4f29b9863df2a66322"],
  ["Sangue de Boi", "Vinho de Mesa", "597ac9587b81df304a466ccfc4993da8"],
  ["Santa Helena", "Vinho Tinto Reservado", "68424aefe7101bc595698b0497828396"],
  ["Trapiche", "Vinho Tinto Malbec", "f5c744293b7473b27d77de43ce57cbe3"],
  ["Belvedere", "Vodka 750ml", "vod_belvedere_vodka_750ml"],
  ["Finlandia", "Vodka 750ml", "vod_finlandia_vodka_750ml"],
  ["Grey Goose", "Vodka 750ml", "vod_grey_goose_vodka_750ml"],
  ["Ketel One", "Vodka 750ml", "vod_ketel_one_vodka_750ml"],
  ["Nemiroff", "Vodka 750ml", "vod_nemiroff_vodka_750ml"],
  ["Dewar's", "White Label", "whi_dewar_s_white_label"],
  ["Grant's", "Triple Wood", "whi_grant_s_triple_wood"],
  ["J&B", "Rare", "whi_j_b_rare"],
  ["Teacher's", "Highland Cream", "whi_teacher_s_highland_cream"],
  ["William Lawson's", "Scotch", "whi_william_lawson_s_scotch"],
  ["Beck's", "Pack com 6 garrafas 330ml", "fp_beck_s_pack_com_6_garrafas_330ml"],
  ["Michelob", "Pack com 6 garrafas 330ml", "fp_michelob_pack_com_6_garrafas_330ml"],
  ["Sol", "Pack com 6 garrafas 330ml", "fp_sol_pack_com_6_garrafas_330ml"],
  ["Corona", "Pack com 6 garrafas 330ml", "fp_corona_pack_com_6_garrafas_330ml"],
  ["Corona", "Coronita — Pack com 6 garrafas 210ml", "fp_corona_coronita_pack_com_6_garrafas_210ml"],
  ["Heineken", "Pack com 6 garrafas 330ml", "fp_heineken_pack_com_6_garrafas_330ml"],
  ["Heineken", "Zero — Pack com 6 garrafas 330ml", "fp_heineken_zero_pack_com_6_garrafas_330ml"],
  ["Budweiser", "Pack com 6 garrafas 330ml", "fp_budweiser_pack_com_6_garrafas_330ml"],
  ["Budweiser", "Zero — Pack com 6 garrafas 330ml", "fp_budweiser_zero_pack_com_6_garrafas_330ml"],
  ["Stella Artois", "Pack com 6 garrafas 330ml", "fp_stella_artois_pack_com_6_garrafas_330ml"],
  ["Stella Artois", "Pure Gold — Pack com 6 garrafas 330ml", "fp_stella_artois_pure_gold_pack_com_6_garrafas_330ml"],
  ["Spaten", "Pack com 6 garrafas 330ml", "fp_spaten_pack_com_6_garrafas_330ml"],
  ["Amstel", "Ultra — Pack com 6 garrafas 275ml", "fp_amstel_ultra_pack_com_6_garrafas_275ml"],
  ["Eisenbahn", "Pack com 6 garrafas 355ml", "fp_eisenbahn_pack_com_6_garrafas_355ml"],
  ["Hoegaarden", "Pack com 6 garrafas 330ml", "fp_hoegaarden_pack_com_6_garrafas_330ml"],
  ["Blue Moon", "Pack com 6 garrafas 355ml", "fp_blue_moon_pack_com_6_garrafas_355ml"],
  ["Peroni", "Pack com 6 garrafas 330ml", "fp_peroni_pack_com_6_garrafas_330ml"],
  ["Estrella Galicia", "Pack com 6 garrafas 330ml", "fp_estrella_galicia_pack_com_6_garrafas_330ml"],
  ["Black Princess", "Pack com 6 garrafas 330ml", "fp_black_princess_pack_com_6_garrafas_330ml"],
  ["Petra", "Premium — Pack com 6 garrafas 355ml", "fp_petra_premium_pack_com_6_garrafas_355ml"],
  ["Itaipava", "Pack com 6 garrafas 330ml", "fp_itaipava_pack_com_6_garrafas_330ml"],
  ["Itaipava", "Malzbier — Pack com 6 garrafas 330ml", "fp_itaipava_malzbier_pack_com_6_garrafas_330ml"],
  ["Brahma", "Extra — Pack com 6 garrafas 355ml", "fp_brahma_extra_pack_com_6_garrafas_355ml"],
  ["Bohemia", "Pack com 6 garrafas 355ml", "fp_bohemia_pack_com_6_garrafas_355ml"],
  ["Colorado", "Pack com 6 garrafas 355ml", "fp_colorado_pack_com_6_garrafas_355ml"],
  ["Patagonia", "Pack com 6 garrafas 355ml", "fp_patagonia_pack_com_6_garrafas_355ml"],
  ["Baden Baden", "Pack com 6 garrafas 355ml", "fp_baden_baden_pack_com_6_garrafas_355ml"],
  ["Backer", "Pack com 6 garrafas 355ml", "fp_backer_pack_com_6_garrafas_355ml"],
  ["Wäls", "Session Free — Pack com 6 garrafas 355ml", "fp_wals_session_free_pack_com_6_garrafas_355ml"],
  ["Beck's", "Long Neck 330ml", "ln_beck_s_long_neck_330ml"],
  ["Michelob", "Ultra Long Neck 330ml", "ln_michelob_ultra_long_neck_330ml"],
  ["Sol", "Premium Long Neck 330ml", "ln_sol_premium_long_neck_330ml"],
  ["Corona", "Cero Long Neck 330ml", "ln_corona_cero_long_neck_330ml"],
  ["Corona", "Coronita Long Neck 210ml", "ln_corona_coronita_long_neck_210ml"],
  ["Heineken", "Zero Long Neck 330ml", "ln_heineken_zero_long_neck_330ml"],
  ["Budweiser", "Zero Long Neck 330ml", "ln_budweiser_zero_long_neck_330ml"],
  ["Stella Artois", "Long Neck 330ml", "ln_stella_artois_long_neck_330ml"],
  ["Stella Artois", "Pure Gold Long Neck 330ml", "ln_stella_artois_pure_gold_long_neck_330ml"],
  ["Amstel", "Ultra Long Neck 275ml", "ln_amstel_ultra_long_neck_275ml"],
  ["Hoegaarden", "Witbier Long Neck 330ml", "ln_hoegaarden_witbier_long_neck_330ml"],
  ["Blue Moon", "Belgian White Long Neck 355ml", "ln_blue_moon_belgian_white_long_neck_355ml"],
  ["Peroni", "Nastro Azzurro Long Neck 330ml", "ln_peroni_nastro_azzurro_long_neck_330ml"],
  ["Estrella Galicia", "Long Neck 330ml", "ln_estrella_galicia_long_neck_330ml"],
  ["Black Princess", "Gold Long Neck 330ml", "ln_black_princess_gold_long_neck_330ml"],
  ["Petra", "Premium Long Neck 355ml", "ln_petra_premium_long_neck_355ml"],
  ["Itaipava", "Premium Long Neck 330ml", "ln_itaipava_premium_long_neck_330ml"],
  ["Itaipava", "Malzbier Long Neck 330ml", "ln_itaipava_malzbier_long_neck_330ml"],
  ["Brahma", "Extra Long Neck 355ml", "ln_brahma_extra_long_neck_355ml"],
  ["Wäls", "Session Free Long Neck 355ml", "ln_wals_session_free_long_neck_355ml"],
  ["51 Ice", "51 Ice Limão 475ml", "ene_51_ice_limao_475ml"],
  ["51 Ice", "51 Ice Melancia 475ml", "ene_51_ice_melancia_475ml"],
  ["51 Ice", "51 Ice Salada 475ml", "ene_51_ice_salada_475ml"],
  ["51 Ice", "51 Ice Fruit Mix 475ml", "ene_51_ice_fruit_mix_475ml"],
  ["Beats", "Beats GT 269ml", "ene_beats_gt_269ml"],
  ["Beats", "Beats Senses 269ml", "ene_beats_senses_269ml"],
  ["Beats", "Beats Red Mix 269ml", "ene_beats_red_mix_269ml"],
  ["Smirnoff", "Smirnoff Ice Original 269ml", "ene_smirnoff_ice_original_269ml"],
  ["Genérico", "Carvão de Churrasco Pacote 3kg", "gc_generico_carvao_de_churrasco_pacote_3kg"],
  ["Genérico", "Carvão de Churrasco Pacote 5kg", "gc_generico_carvao_de_churrasco_pacote_5kg"],
  ["Genérico", "Saco de Gelo 2kg", "gc_generico_saco_de_gelo_2kg"],
  ["Genérico", "Saco de Gelo 5kg", "gc_generico_saco_de_gelo_5kg"],
];

const ruleCategories = ["cachaca", "gin", "rum", "salgadinhos", "aguas_sucos", "cervejas", "energeticos", "licores", "vodka", "whisky"];

describe("the catalogue", () => {
  it("has 23 categories and 409 products, each at zero cost, price and stock", () => {
    expect(seedCategories).toHaveLength(23);
    expect(seedProducts).toHaveLength(409);
    expect(new Set(seedProducts.map((p) => p.id)).size).toBe(409);
    const categoryIds = new Set(seedCategories.map((c) => c.id));
    for (const p of seedProducts) {
      expect(categoryIds.has(p.categoryId)).toBe(true);
      expect(p).toMatchObject({ cost: 0, price: 0, qty: 0, unit: "un" });
    }
    const used = new Set(seedProducts.map((p) => p.categoryId));
    expect(seedCategories.filter((c) => !used.has(c.id)).map((c) => c.id)).toEqual([
      "tequila",
      "refrigerante_2l",
      "energetico_2l",
      "fardo_agua",
    ]);
  });

  it("keeps its ids: 226 by the brand and name rule, 183 pinned", () => {
    const pinned = new Map(pinnedIds.map(([brand, name, id]) => [`${brand}|${name}`, id]));
    let byRule = 0;
    for (const p of seedProducts) {
      const fixed = pinned.get(`${p.brand}|${p.name}`);
      if (fixed === undefined) {
        expect(ruleCategories).toContain(p.categoryId);
        expect(p.id).toBe(`sz_${slug(p.brand)}_${slug(p.name)}`);
        byRule += 1;
      } else {
        expect(p.id).toBe(fixed);
      }
    }
    expect(byRule).toBe(226);
    expect(pinned.size).toBe(183);
    expect(seedProducts.find((p) => p.name === "Cachaça 51 Garrafa 965ml")?.id).toBe("sz_51_cachaca_51_garrafa_965ml");
    expect(pinnedIds.filter(([, , id]) => /^[0-9a-f]{32}$/.test(id))).toHaveLength(19);
  });

  it("fixes name catalogue products: the first 12 already in their targets, the 14 long necks in cervejas", () => {
    const byId = new Map(seedProducts.map((p) => [p.id, p]));
    expect(categoryFixes).toHaveLength(26);
    categoryFixes.forEach((fix, i) => {
      const p = byId.get(fix.id)!;
      expect(p).toBeDefined();
      expect(p.categoryId).toBe(i < 12 ? fix.categoryId : "cervejas");
      expect(fix.fromCategoryId ?? "energeticos").toBe(i < 12 ? "energeticos" : "cervejas");
    });
  });
});

const fresh = useFreshDb();
const longNeckBeers = categoryFixes.slice(12).map((fix) => fix.id);
const categoryOf = async (id: string) => (await fresh.row<{ category_id: string }>("SELECT category_id FROM products WHERE id = $1", [id])).category_id;
const productIds = async () => (await fresh.rows<{ id: string }>("SELECT id FROM products ORDER BY id")).map((r) => r.id);

// Seeding a new database is 409 round trips in one transaction: on a loaded test machine that outlasts the default timeout.
const SEEDING_MS = 180_000;

describe("seedIfEmpty on the real host", () => {
  const storage = new MemoryStorage();

  it("seeds a new database in one transaction: the migration's five categories first, 409 bare products", async () => {
    const { calls, failure } = await countCalls("shell:sql.begin", () => seedIfEmpty(storage));
    expect(failure).toBeUndefined();
    expect(calls).toBe(1);
    const categories = await fresh.rows<{ id: string; name: string }>("SELECT id, name FROM categories ORDER BY rowid");
    const migrated = ["fardo_cerveja", "refrigerante_2l", "energetico_2l", "long_neck", "fardo_agua"];
    expect(categories.map((c) => c.id)).toEqual([...migrated, ...seedCategories.map((c) => c.id).filter((id) => !migrated.includes(id))]);
    expect(categories.find((c) => c.id === "refrigerante_2l")?.name).toBe("Refrigerante 2L");
    expect(categories.find((c) => c.id === "energetico_2l")?.name).toBe("Energético 2L");
    expect(await fresh.count("products")).toBe(409);
    expect(
      await fresh.count(
        "products",
        `cost = 0 AND price = 0 AND qty = 0 AND unit = 'un' AND archived = 0 AND photo IS NULL AND expiry_date IS NULL
         AND barcode IS NULL AND volume_ml IS NULL AND min_stock IS NULL AND supplier IS NULL AND promo_price IS NULL`,
      ),
    ).toBe(409);
    expect(await fresh.count("products", "category_id = 'cervejas'")).toBe(58);
    expect(storage.getItem("quintavo-seed-version")).toBe("4");
    expect(storage.getItem("quintavo-category-fix-version")).toBeNull();
  }, SEEDING_MS);

  it("writes no seed rows on the second start and moves the 14 long-neck beers", async () => {
    const before = await productIds();
    const categoriesBefore = await fresh.count("categories");
    await seedIfEmpty(storage);
    expect(await productIds()).toEqual(before);
    expect(await fresh.count("categories")).toBe(categoriesBefore);
    for (const id of longNeckBeers) expect(await categoryOf(id)).toBe("long_neck");
    expect(await fresh.count("products", "category_id = 'long_neck'")).toBe(34);
    expect(await fresh.count("products", "category_id = 'cervejas'")).toBe(44);
    expect(await fresh.count("products", "category_id = 'ice_alcoolico'")).toBe(8);
    expect(storage.getItem("quintavo-category-fix-version")).toBe("2");
  });

  it("moves only products still in their source category, and reruns the fixes under an unreadable version", async () => {
    const [back, elsewhere] = longNeckBeers;
    await setProductCategory(back, "cervejas");
    await seedIfEmpty(storage);
    expect(await categoryOf(back)).toBe("cervejas");

    storage.setItem("quintavo-category-fix-version", "dois");
    await setProductCategory(elsewhere, "vodka");
    await seedIfEmpty(storage);
    expect(await categoryOf(back)).toBe("long_neck");
    expect(await categoryOf(elsewhere)).toBe("vodka");
    expect(storage.getItem("quintavo-category-fix-version")).toBe("2");
  });

  it("tops up from seed version 3 with exactly the missing ids, their missing category first", async () => {
    const gone = [...seedProducts.filter((p) => p.categoryId === "gelo_carvao").map((p) => p.id), ...seedProducts.slice(0, 6).map((p) => p.id)];
    expect(gone).toHaveLength(10);
    await fresh.db.execute(`DELETE FROM products WHERE id IN (${gone.map((_, i) => `$${i + 1}`).join(",")})`, gone);
    await fresh.db.execute("DELETE FROM categories WHERE id = 'gelo_carvao'");
    const archived = seedProducts[100].id;
    await setProductArchived(archived);
    const present = await productIds();
    storage.setItem("quintavo-seed-version", "3");

    await seedIfEmpty(storage);
    expect(await productIds()).toEqual([...present, ...gone].sort());
    expect(await fresh.count("products", "id = $1 AND archived = 1", [archived])).toBe(1);
    const gelo = await fresh.row<{ name: string; n: number }>(
      "SELECT name, (SELECT COUNT(*) FROM products WHERE category_id = 'gelo_carvao') AS n FROM categories WHERE id = 'gelo_carvao'",
    );
    expect(gelo).toEqual({ name: "Gelo & Carvão", n: 4 });
    expect(storage.getItem("quintavo-seed-version")).toBe("4");
  });

  it("leaves the version unstored, and resolves, when the top-up fails part-way", async () => {
    const gone = seedProducts.slice(200, 203).map((p) => p.id);
    await fresh.db.execute(`DELETE FROM products WHERE id IN ($1, $2, $3)`, gone);
    await fixture(
      `CREATE TRIGGER refuse_seed_product BEFORE INSERT ON products WHEN NEW.id = '${gone[1]}'
       BEGIN SELECT RAISE(ABORT, 'recusado pelo gatilho de teste'); END`,
    );
    storage.setItem("quintavo-seed-version", "3");
    await expect(seedIfEmpty(storage)).resolves.toBeUndefined();
    expect(await fresh.count("products", "id = $1", [gone[0]])).toBe(1);
    expect(await fresh.count("products", "id IN ($1, $2)", gone.slice(1))).toBe(0);
    expect(storage.getItem("quintavo-seed-version")).toBe("3");

    await fixture("DROP TRIGGER refuse_seed_product");
    await seedIfEmpty(storage);
    expect(await fresh.count("products")).toBe(409);
    expect(storage.getItem("quintavo-seed-version")).toBe("4");
  });

  it("seeds nothing when the product table holds only archived products", async () => {
    await fresh.db.execute("DELETE FROM products WHERE id <> $1", [seedProducts[0].id]);
    await setProductArchived(seedProducts[0].id);
    await seedIfEmpty(storage);
    expect(await fresh.count("products")).toBe(1);
  });

  it("rejects, with nothing written and no version stored, when seeding a new database fails", async () => {
    await fresh.db.execute("DELETE FROM products");
    await fresh.db.execute("DELETE FROM categories WHERE id = 'whisky'");
    await fixture(
      `CREATE TRIGGER refuse_seed_product BEFORE INSERT ON products WHEN NEW.id = '${seedProducts[300].id}'
       BEGIN SELECT RAISE(ABORT, 'recusado pelo gatilho de teste'); END`,
    );
    const empty = new MemoryStorage();
    await expect(seedIfEmpty(empty)).rejects.toThrow("recusado pelo gatilho de teste");
    expect(await fresh.count("products")).toBe(0);
    expect(await fresh.count("categories", "id = 'whisky'")).toBe(0);
    expect(empty.getItem("quintavo-seed-version")).toBeNull();

    await fixture("DROP TRIGGER refuse_seed_product");
    await seedIfEmpty(empty);
    expect(await fresh.count("products")).toBe(409);
    expect(await fresh.count("categories")).toBe(23);
  }, SEEDING_MS);
});

describe("seedIfEmpty: a shop's products against the stored seed version", () => {
  const heinekenLongNeck = "sz_heineken_heineken_long_neck_330ml";
  // A shop's own two products, and a catalogue long neck still in cervejas.
  const shopOwn = async () => {
    for (const [id, name, categoryId] of [["own-1", "Cerveja da Casa", "cervejas"], ["own-2", "Gelo da Casa", "gelo_carvao"], [heinekenLongNeck, "Heineken Long Neck 330ml", "cervejas"]]) {
      await fresh.db.execute(
        "INSERT INTO products (id, name, brand, category_id, cost, price, qty, unit) VALUES ($1, $2, 'Casa', $3, 2, 5, 10, 'un')",
        [id, name, categoryId],
      );
    }
  };

  it.each([
    // An empty product table is seeded whatever the stored version says.
    ["no products", "none", null, 409, "4", null],
    ["no products", '"abc"', "abc", 409, "4", null],
    ["no products", "3", "3", 409, "4", null],
    ["no products", "4", "4", 409, "4", null],
    // With products and no readable version the catalogue counts as seeded: no row, the version stored, the fixes run.
    ["a shop's products", "none", null, 3, "4", "2"],
    ["a shop's products", '"abc"', "abc", 3, "4", "2"],
    // A catalogue seeded by version 3 is topped up with every catalogue id it lacks.
    ["a shop's products", "3", "3", 411, "4", "2"],
    ["a shop's products", "4", "4", 3, "4", "2"],
  ])("%s, stored version %s", async (shop, _shown, stored, products, version, fixVersion) => {
    await fresh.db.execute("DELETE FROM products");
    if (shop !== "no products") await shopOwn();
    const storage = new MemoryStorage();
    if (stored !== null) storage.setItem("quintavo-seed-version", stored);

    await seedIfEmpty(storage);
    expect(await fresh.count("products")).toBe(products);
    expect(storage.getItem("quintavo-seed-version")).toBe(version);
    expect(storage.getItem("quintavo-category-fix-version")).toBe(fixVersion);
    if (shop !== "no products") {
      expect(await categoryOf(heinekenLongNeck)).toBe("long_neck");
      expect(await fresh.count("products", "id LIKE 'own-%'")).toBe(2);
    }
  }, SEEDING_MS);
});
