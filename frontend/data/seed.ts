// The catalogue a new installation starts with, and the versioned steps that
// keep an older installation's catalogue in line with it.
import { countProducts, insertCategory, insertProduct, listCategories, listProducts, productInsert, setProductCategory } from "./catalog";
import { withTransaction, type Db } from "./db";
import type { Category, Product } from "../domain/records";
import { readText, writeText } from "../host/storage";

export const seedCategories: Category[] = [
  { id: "cachaca", name: "Cachaça", icon: "Martini", color: "#A6813F" },
  { id: "cervejas", name: "Cervejas", icon: "Beer", color: "#C9A15A" },
  { id: "cigarros", name: "Cigarros", icon: "Cigarette", color: "#6B7280" },
  { id: "doces_chocolates", name: "Doces e Chocolates", icon: "Candy", color: "#C97390" },
  { id: "energeticos", name: "Energéticos & Refrigerantes", icon: "CupSoda", color: "#4F8A8B" },
  { id: "espumantes", name: "Espumantes", icon: "Sparkles", color: "#C98B3A" },
  { id: "gin", name: "Gin", icon: "Martini", color: "#7C9473" },
  { id: "licores", name: "Licores", icon: "Wine", color: "#8B5A7A" },
  { id: "narguile", name: "Narguilé & Tabaco", icon: "Flame", color: "#B5484F" },
  { id: "rum", name: "Rum", icon: "Martini", color: "#9C5B4A" },
  { id: "salgadinhos", name: "Salgadinhos & Petiscos", icon: "Package", color: "#B8A890" },
  { id: "tequila", name: "Tequila", icon: "Martini", color: "#C97A3D" },
  { id: "vinhos", name: "Vinhos", icon: "Wine", color: "#8A2B3D" },
  { id: "vodka", name: "Vodka", icon: "Martini", color: "#5C7A99" },
  { id: "whisky", name: "Whisky", icon: "Martini", color: "#8B6F47" },
  { id: "fardo_cerveja", name: "Fardo de Cerveja", icon: "Package", color: "#E0B15A" },
  { id: "refrigerante_2l", name: "Fardo de Refrigerante", icon: "CupSoda", color: "#5FA8A3" },
  { id: "energetico_2l", name: "Fardo de Energético", icon: "CupSoda", color: "#3E7C87" },
  { id: "long_neck", name: "Long Neck", icon: "Beer", color: "#D4A24C" },
  { id: "fardo_agua", name: "Fardo de Água", icon: "Droplet", color: "#6FA8D9" },
  { id: "aguas_sucos", name: "Águas, Sucos & Água de Coco", icon: "Droplet", color: "#3A8FBF" },
  { id: "ice_alcoolico", name: "Ice & Coquetéis Prontos", icon: "CupSoda", color: "#B0567A" },
  { id: "gelo_carvao", name: "Gelo & Carvão", icon: "Package", color: "#8C7A6B" },
];

export type SeedProduct = Pick<Product, "id" | "name" | "brand" | "categoryId" | "cost" | "price" | "qty" | "unit">;

/**
 * Product ids never change between versions: the top-up and the category
 * fixes find rows by id. Most are "sz_" + slug(brand) + "_" + slug(name).
 */
const catalogue: [categoryId: string, rows: [id: string, brand: string, name: string][]][] = [
  [
    "cachaca",
    [
      ["sz_51_cachaca_51_garrafa_965ml", "51", "Cachaça 51 Garrafa 965ml"],
      ["sz_51_cachaca_51_miniatura_275ml", "51", "Cachaça 51 Miniatura 275ml"],
      ["sz_boazinha_cachaca_boazinha_garrafa_965ml", "Boazinha", "Cachaça Boazinha Garrafa 965ml"],
      ["sz_boazinha_cachaca_boazinha_miniatura_275ml", "Boazinha", "Cachaça Boazinha Miniatura 275ml"],
      ["sz_cachaca_51_cachaca_51_ouro_garrafa_965ml", "Cachaça 51", "Cachaça 51 Ouro Garrafa 965ml"],
      ["sz_cachaca_51_cachaca_51_ouro_miniatura_275ml", "Cachaça 51", "Cachaça 51 Ouro Miniatura 275ml"],
      ["sz_germana_cachaca_germana_garrafa_1l", "Germana", "Cachaça Germana Garrafa 1L"],
      ["sz_germana_cachaca_germana_miniatura_275ml", "Germana", "Cachaça Germana Miniatura 275ml"],
      ["sz_havana_cachaca_havana_garrafa_965ml", "Havana", "Cachaça Havana Garrafa 965ml"],
      ["sz_havana_cachaca_havana_miniatura_275ml", "Havana", "Cachaça Havana Miniatura 275ml"],
      ["sz_pitu_cachaca_pitu_garrafa_965ml", "Pitú", "Cachaça Pitú Garrafa 965ml"],
      ["sz_pitu_cachaca_pitu_miniatura_275ml", "Pitú", "Cachaça Pitú Miniatura 275ml"],
      ["sz_sagatiba_sagatiba_garrafa_1l", "Sagatiba", "Sagatiba Garrafa 1L"],
      ["sz_sagatiba_sagatiba_garrafa_750ml", "Sagatiba", "Sagatiba Garrafa 750ml"],
      ["sz_seleta_cachaca_seleta_garrafa_965ml", "Seleta", "Cachaça Seleta Garrafa 965ml"],
      ["sz_seleta_cachaca_seleta_miniatura_275ml", "Seleta", "Cachaça Seleta Miniatura 275ml"],
      ["sz_velho_barreiro_velho_barreiro_prata_garrafa_965ml", "Velho Barreiro", "Velho Barreiro Prata Garrafa 965ml"],
      ["sz_velho_barreiro_velho_barreiro_prata_miniatura_275ml", "Velho Barreiro", "Velho Barreiro Prata Miniatura 275ml"],
      ["sz_velho_barreiro_velho_barreiro_prata_pet_1l", "Velho Barreiro", "Velho Barreiro Prata PET 1L"],
      ["sz_ypioca_ypioca_ouro_garrafa_965ml", "Ypióca", "Ypióca Ouro Garrafa 965ml"],
      ["sz_ypioca_ypioca_ouro_miniatura_275ml", "Ypióca", "Ypióca Ouro Miniatura 275ml"],
    ],
  ],
  [
    "cervejas",
    [
      ["sz_amstel_amstel_lata_350ml", "Amstel", "Amstel Lata 350ml"],
      ["sz_amstel_amstel_lata_473ml", "Amstel", "Amstel Lata 473ml"],
      ["sz_amstel_amstel_long_neck_330ml", "Amstel", "Amstel Long Neck 330ml"],
      ["sz_antarctica_antarctica_garrafa_600ml", "Antarctica", "Antarctica Garrafa 600ml"],
      ["sz_antarctica_antarctica_lata_350ml", "Antarctica", "Antarctica Lata 350ml"],
      ["sz_antarctica_antarctica_lata_473ml", "Antarctica", "Antarctica Lata 473ml"],
      ["sz_backer_backer_garrafa_600ml", "Backer", "Backer Garrafa 600ml"],
      ["sz_backer_backer_long_neck_355ml", "Backer", "Backer Long Neck 355ml"],
      ["sz_baden_baden_baden_baden_garrafa_600ml", "Baden Baden", "Baden Baden Garrafa 600ml"],
      ["sz_baden_baden_baden_baden_long_neck_355ml", "Baden Baden", "Baden Baden Long Neck 355ml"],
      ["sz_bohemia_bohemia_garrafa_600ml", "Bohemia", "Bohemia Garrafa 600ml"],
      ["sz_bohemia_bohemia_long_neck_355ml", "Bohemia", "Bohemia Long Neck 355ml"],
      ["sz_bohemia_bohemia_serramalte_garrafa_600ml", "Bohemia", "Bohemia Serramalte Garrafa 600ml"],
      ["sz_bohemia_bohemia_serramalte_long_neck_355ml", "Bohemia", "Bohemia Serramalte Long Neck 355ml"],
      ["sz_bohemia_bohemia_weiss_garrafa_600ml", "Bohemia", "Bohemia Weiss Garrafa 600ml"],
      ["sz_bohemia_bohemia_weiss_long_neck_355ml", "Bohemia", "Bohemia Weiss Long Neck 355ml"],
      ["sz_brahma_brahma_garrafa_600ml", "Brahma", "Brahma Garrafa 600ml"],
      ["sz_brahma_brahma_lata_269ml", "Brahma", "Brahma Lata 269ml"],
      ["sz_brahma_brahma_lata_350ml", "Brahma", "Brahma Lata 350ml"],
      ["sz_brahma_brahma_lata_473ml", "Brahma", "Brahma Lata 473ml"],
      ["sz_budweiser_budweiser_lata_269ml", "Budweiser", "Budweiser Lata 269ml"],
      ["sz_budweiser_budweiser_lata_350ml", "Budweiser", "Budweiser Lata 350ml"],
      ["sz_budweiser_budweiser_long_neck_330ml", "Budweiser", "Budweiser Long Neck 330ml"],
      ["ad0a6ca9534993e6f229aac2c9d654a6", "Cintra", "Cintra"],
      ["sz_colorado_colorado_garrafa_600ml", "Colorado", "Colorado Garrafa 600ml"],
      ["sz_colorado_colorado_long_neck_355ml", "Colorado", "Colorado Long Neck 355ml"],
      ["sz_corona_corona_lata_269ml", "Corona", "Corona Lata 269ml"],
      ["sz_corona_corona_long_neck_330ml", "Corona", "Corona Long Neck 330ml"],
      ["sz_devassa_devassa_garrafa_600ml", "Devassa", "Devassa Garrafa 600ml"],
      ["sz_devassa_devassa_lata_350ml", "Devassa", "Devassa Lata 350ml"],
      ["sz_devassa_devassa_lata_473ml", "Devassa", "Devassa Lata 473ml"],
      ["sz_eisenbahn_eisenbahn_garrafa_600ml", "Eisenbahn", "Eisenbahn Garrafa 600ml"],
      ["sz_eisenbahn_eisenbahn_long_neck_355ml", "Eisenbahn", "Eisenbahn Long Neck 355ml"],
      ["sz_heineken_heineken_lata_350ml", "Heineken", "Heineken Lata 350ml"],
      ["sz_heineken_heineken_lata_473ml", "Heineken", "Heineken Lata 473ml"],
      ["sz_heineken_heineken_long_neck_330ml", "Heineken", "Heineken Long Neck 330ml"],
      ["sz_itaipava_itaipava_lata_269ml", "Itaipava", "Itaipava Lata 269ml"],
      ["sz_itaipava_itaipava_lata_350ml", "Itaipava", "Itaipava Lata 350ml"],
      ["sz_kaiser_kaiser_garrafa_600ml", "Kaiser", "Kaiser Garrafa 600ml"],
      ["sz_kaiser_kaiser_lata_350ml", "Kaiser", "Kaiser Lata 350ml"],
      ["sz_nova_schin_nova_schin_garrafa_1l", "Nova Schin", "Nova Schin Garrafa 1L"],
      ["sz_nova_schin_nova_schin_garrafa_600ml", "Nova Schin", "Nova Schin Garrafa 600ml"],
      ["sz_nova_schin_nova_schin_lata_350ml", "Nova Schin", "Nova Schin Lata 350ml"],
      ["sz_original_original_garrafa_600ml", "Original", "Original Garrafa 600ml"],
      ["sz_original_original_lata_350ml", "Original", "Original Lata 350ml"],
      ["sz_patagonia_patagonia_garrafa_740ml", "Patagonia", "Patagonia Garrafa 740ml"],
      ["sz_patagonia_patagonia_long_neck_355ml", "Patagonia", "Patagonia Long Neck 355ml"],
      ["f4c8a96a83964eb9ab34584b19318c92", "Petra", "Petra"],
      ["sz_skol_skol_garrafa_1l", "Skol", "Skol Garrafa 1L"],
      ["sz_skol_skol_garrafa_600ml", "Skol", "Skol Garrafa 600ml"],
      ["sz_skol_skol_lata_269ml", "Skol", "Skol Lata 269ml"],
      ["sz_skol_skol_lata_350ml", "Skol", "Skol Lata 350ml"],
      ["sz_spaten_spaten_garrafa_600ml", "Spaten", "Spaten Garrafa 600ml"],
      ["sz_spaten_spaten_long_neck_330ml", "Spaten", "Spaten Long Neck 330ml"],
      ["sz_stella_artois_stella_artois_lata_350ml", "Stella Artois", "Stella Artois Lata 350ml"],
      ["sz_stella_artois_stella_artois_lata_473ml", "Stella Artois", "Stella Artois Lata 473ml"],
      ["sz_stella_artois_stella_artois_long_neck_275ml", "Stella Artois", "Stella Artois Long Neck 275ml"],
      ["f641a35a947c748815b4e95c16bb12c4", "Wals", "Wals"],
    ],
  ],
  [
    "cigarros",
    [
      ["cig_benson_hedges_maco", "Benson & Hedges", "Maço"],
      ["cig_camel_maco", "Camel", "Maço"],
      ["cig_carlton_carlton_vermelho_maco", "Carlton", "Carlton Vermelho Maço"],
      ["cig_chesterfield_maco", "Chesterfield", "Maço"],
      ["cig_derby_derby_azul_maco", "Derby", "Derby Azul Maço"],
      ["cig_derby_derby_vermelho_maco", "Derby", "Derby Vermelho Maço"],
      ["cig_free_free_azul_maco", "Free", "Free Azul Maço"],
      ["cig_free_free_vermelho_maco", "Free", "Free Vermelho Maço"],
      ["cig_hollywood_hollywood_azul_maco", "Hollywood", "Hollywood Azul Maço"],
      ["cig_hollywood_hollywood_vermelho_maco", "Hollywood", "Hollywood Vermelho Maço"],
      ["cig_kent_maco", "Kent", "Maço"],
      ["cig_l_m_maco", "L&M", "Maço"],
      ["cig_lucky_strike_maco", "Lucky Strike", "Maço"],
      ["cig_marlboro_marlboro_black_maco", "Marlboro", "Marlboro Black Maço"],
      ["cig_marlboro_marlboro_gold_maco", "Marlboro", "Marlboro Gold Maço"],
      ["cig_marlboro_marlboro_ice_maco", "Marlboro", "Marlboro Ice Maço"],
      ["cig_marlboro_marlboro_menthol_maco", "Marlboro", "Marlboro Menthol Maço"],
      ["cig_marlboro_marlboro_vermelho_maco", "Marlboro", "Marlboro Vermelho Maço"],
      ["cig_minister_minister_vermelho_maco", "Minister", "Minister Vermelho Maço"],
      ["cig_pall_mall_maco", "Pall Mall", "Maço"],
      ["cig_parliament_maco", "Parliament", "Maço"],
      ["cig_winston_maco", "Winston", "Maço"],
    ],
  ],
  [
    "doces_chocolates",
    [
      ["dc_arcor_bala_7_belo", "Arcor", "Bala 7 Belo"],
      ["dc_arcor_balas_butter_toffees", "Arcor", "Balas Butter Toffees"],
      ["dc_arcor_pirulito_big_big", "Arcor", "Pirulito Big Big"],
      ["dc_banzai_pirulito_pop_kiss", "Banzai", "Pirulito Pop Kiss"],
      ["dc_bubbaloo_chiclete_bubbaloo_morango", "Bubbaloo", "Chiclete Bubbaloo Morango"],
      ["dc_bubbaloo_chiclete_bubbaloo_tutti_frutti", "Bubbaloo", "Chiclete Bubbaloo Tutti-Frutti"],
      ["dc_diversos_caixa_de_bombom_variedades", "Diversos", "Caixa de Bombom Variedades"],
      ["dc_dori_balas_mastigaveis_iogurte_100", "Dori", "Balas Mastigáveis Iogurte 100"],
      ["dc_ferrero_ferrero_rocher", "Ferrero", "Ferrero Rocher"],
      ["dc_ferrero_kinder_bueno", "Ferrero", "Kinder Bueno"],
      ["dc_ferrero_kinder_ovo", "Ferrero", "Kinder Ovo"],
      ["dc_garoto_barra_de_chocolate_talento_castanha_do_para", "Garoto", "Barra de Chocolate Talento Castanha-do-Pará"],
      ["dc_garoto_chocolate_batom_ao_leite", "Garoto", "Chocolate Batom Ao Leite"],
      ["dc_garoto_chocolate_batom_branco", "Garoto", "Chocolate Batom Branco"],
      ["dc_generico_dadinho_de_amendoim", "Genérico", "Dadinho de Amendoim"],
      ["dc_generico_doce_de_leite_em_canudinho", "Genérico", "Doce de Leite em Canudinho"],
      ["dc_generico_doce_de_leite_em_pote", "Genérico", "Doce de Leite em Pote"],
      ["dc_generico_doce_de_mocoto", "Genérico", "Doce de Mocotó"],
      ["dc_generico_geladinho_sacole", "Genérico", "Geladinho / Sacolé"],
      ["dc_generico_pingo_de_leite", "Genérico", "Pingo de Leite"],
      ["dc_generico_pe_de_moleque", "Genérico", "Pé de Moleque"],
      ["dc_generico_pe_de_moca", "Genérico", "Pé de Moça"],
      ["dc_halls_bala_halls_extra_forte", "Halls", "Bala Halls Extra Forte"],
      ["dc_halls_bala_halls_melancia", "Halls", "Bala Halls Melancia"],
      ["dc_halls_bala_halls_mentol", "Halls", "Bala Halls Mentol"],
      ["dc_lacta_barra_de_chocolate_diamante_negro", "Lacta", "Barra de Chocolate Diamante Negro"],
      ["dc_lacta_barra_de_chocolate_laka", "Lacta", "Barra de Chocolate Laka"],
      ["dc_lacta_bis_ao_leite", "Lacta", "Bis Ao Leite"],
      ["dc_lacta_bis_branco", "Lacta", "Bis Branco"],
      ["dc_lacta_bombom_ouro_branco", "Lacta", "Bombom Ouro Branco"],
      ["dc_lacta_bombom_sonho_de_valsa", "Lacta", "Bombom Sonho de Valsa"],
      ["dc_mars_m_m_s_amendoim", "Mars", "M&M's Amendoim"],
      ["dc_mars_m_m_s_chocolate", "Mars", "M&M's Chocolate"],
      ["dc_mars_snickers", "Mars", "Snickers"],
      ["dc_mentos_mentos_fruit", "Mentos", "Mentos Fruit"],
      ["dc_mentos_mentos_mints", "Mentos", "Mentos Mints"],
      ["dc_nestle_barra_de_chocolate_galak", "Nestlé", "Barra de Chocolate Galak"],
      ["dc_nestle_charge", "Nestlé", "Charge"],
      ["dc_nestle_chokito", "Nestlé", "Chokito"],
      ["dc_nestle_kitkat_ao_leite", "Nestlé", "KitKat Ao Leite"],
      ["dc_peccin_trento", "Peccin", "Trento"],
      ["dc_santa_helena_pacoca_rolha", "Santa Helena", "Paçoca Rolha"],
      ["dc_trident_chiclete_trident_hortela", "Trident", "Chiclete Trident Hortelã"],
      ["dc_trident_chiclete_trident_melancia", "Trident", "Chiclete Trident Melancia"],
      ["dc_trident_chiclete_trident_menta", "Trident", "Chiclete Trident Menta"],
    ],
  ],
  [
    "energeticos",
    [
      ["sz_antarctica_antarctica_tonica_garrafa_900ml", "Antarctica", "Antarctica Tônica Garrafa 900ml"],
      ["sz_antarctica_antarctica_tonica_lata_350ml", "Antarctica", "Antarctica Tônica Lata 350ml"],
      ["sz_baly_baly_energy_drink_lata_269ml", "Baly", "Baly Energy Drink Lata 269ml"],
      ["sz_baly_baly_energy_drink_lata_500ml", "Baly", "Baly Energy Drink Lata 500ml"],
      ["sz_boost_boost_energy_drink_lata_269ml", "Boost", "Boost Energy Drink Lata 269ml"],
      ["sz_boost_boost_energy_drink_lata_500ml", "Boost", "Boost Energy Drink Lata 500ml"],
      ["sz_coca_cola_coca_cola_1l", "Coca-Cola", "Coca-Cola 1L"],
      ["sz_coca_cola_coca_cola_2_5l", "Coca-Cola", "Coca-Cola 2,5L"],
      ["sz_coca_cola_coca_cola_200ml", "Coca-Cola", "Coca-Cola 200ml"],
      ["sz_coca_cola_coca_cola_2l", "Coca-Cola", "Coca-Cola 2L"],
      ["sz_coca_cola_coca_cola_600ml", "Coca-Cola", "Coca-Cola 600ml"],
      ["sz_fanta_fanta_laranja_200ml", "Fanta", "Fanta Laranja 200ml"],
      ["sz_fanta_fanta_laranja_2l", "Fanta", "Fanta Laranja 2L"],
      ["sz_fanta_fanta_laranja_600ml", "Fanta", "Fanta Laranja 600ml"],
      ["sz_flying_horse_flying_horse_energy_drink_lata_269ml", "Flying Horse", "Flying Horse Energy Drink Lata 269ml"],
      ["sz_flying_horse_flying_horse_energy_drink_lata_500ml", "Flying Horse", "Flying Horse Energy Drink Lata 500ml"],
      ["sz_fusion_fusion_energy_drink_lata_269ml", "Fusion", "Fusion Energy Drink Lata 269ml"],
      ["sz_fusion_fusion_energy_drink_lata_500ml", "Fusion", "Fusion Energy Drink Lata 500ml"],
      ["sz_guarana_antarctica_guarana_antarctica_1l", "Guaraná Antarctica", "Guaraná Antarctica 1L"],
      ["sz_guarana_antarctica_guarana_antarctica_2_5l", "Guaraná Antarctica", "Guaraná Antarctica 2,5L"],
      ["sz_guarana_antarctica_guarana_antarctica_200ml", "Guaraná Antarctica", "Guaraná Antarctica 200ml"],
      ["sz_guarana_antarctica_guarana_antarctica_2l", "Guaraná Antarctica", "Guaraná Antarctica 2L"],
      ["sz_guarana_antarctica_guarana_antarctica_600ml", "Guaraná Antarctica", "Guaraná Antarctica 600ml"],
      ["sz_h2oh_h2oh_1_5l", "H2OH!", "H2OH! 1,5L"],
      ["sz_h2oh_h2oh_500ml", "H2OH!", "H2OH! 500ml"],
      ["21d958d9d18d1d68f13f30ba6e7cd0cc", "Monster", "Energy"],
      ["ene_monster_ultra_473ml", "Monster", "Monster Ultra 473ml"],
      ["ene_monster_mango_loco_473ml", "Monster", "Monster Mango Loco 473ml"],
      ["ene_monster_absolutely_zero_473ml", "Monster", "Monster Absolutely Zero 473ml"],
      ["sz_red_bull_red_bull_energetico_250ml", "Red Bull", "Red Bull Energético 250ml"],
      ["sz_red_bull_red_bull_energetico_355ml", "Red Bull", "Red Bull Energético 355ml"],
      ["sz_schweppes_schweppes_citrus_garrafa_1_5l", "Schweppes", "Schweppes Citrus Garrafa 1,5L"],
      ["sz_schweppes_schweppes_citrus_lata_350ml", "Schweppes", "Schweppes Citrus Lata 350ml"],
      ["sz_schweppes_schweppes_tonica_garrafa_1_5l", "Schweppes", "Schweppes Tônica Garrafa 1,5L"],
      ["sz_schweppes_schweppes_tonica_lata_350ml", "Schweppes", "Schweppes Tônica Lata 350ml"],
      ["sz_sprite_sprite_200ml", "Sprite", "Sprite 200ml"],
      ["sz_sprite_sprite_2l", "Sprite", "Sprite 2L"],
      ["sz_sprite_sprite_600ml", "Sprite", "Sprite 600ml"],
      ["dd3c2fbc96148ed597da2cd40874a87e", "St-Pierre", "Tônica"],
      ["sz_tnt_tnt_energy_drink_lata_269ml", "TNT", "TNT Energy Drink Lata 269ml"],
      ["sz_tnt_tnt_energy_drink_lata_500ml", "TNT", "TNT Energy Drink Lata 500ml"],
      ["sz_vibe_vibe_energy_drink_lata_269ml", "Vibe", "Vibe Energy Drink Lata 269ml"],
      ["sz_vibe_vibe_energy_drink_lata_500ml", "Vibe", "Vibe Energy Drink Lata 500ml"],
    ],
  ],
  [
    "espumantes",
    [
      ["78862cf3731da7cd9ea15bce634fa122", "Aurora", "Espumante"],
      ["7b702ab4caa27ec7270d40ebedfcbe9b", "Casa Valduga", "Espumante"],
      ["32720e00ff2234d542ebc1aa5d048df1", "Chandon", "Brut"],
      ["b616755d46f02b747e5fb961691584e1", "Cinzano", "Espumante"],
      ["fbcca6169de834583fdfff3ba792c507", "Freixenet", "Cava"],
      ["9bd295f36e09625201837615c904683a", "Martini", "Prosecco"],
      ["69f8233b1978517dcac417810a6fd0c5", "Salton", "Brut"],
    ],
  ],
  [
    "gin",
    [
      ["sz_beefeater_beefeater_gin_1l", "Beefeater", "Beefeater Gin 1L"],
      ["sz_beefeater_beefeater_gin_750ml", "Beefeater", "Beefeater Gin 750ml"],
      ["sz_bombay_sapphire_bombay_sapphire_gin_1l", "Bombay Sapphire", "Bombay Sapphire Gin 1L"],
      ["sz_bombay_sapphire_bombay_sapphire_gin_750ml", "Bombay Sapphire", "Bombay Sapphire Gin 750ml"],
      ["sz_rock_s_rock_s_gin_1l", "Rock's", "Rock's Gin 1L"],
      ["sz_rock_s_rock_s_gin_750ml", "Rock's", "Rock's Gin 750ml"],
      ["sz_seagers_seagers_gin_1l", "Seagers", "Seagers Gin 1L"],
      ["sz_seagers_seagers_gin_750ml", "Seagers", "Seagers Gin 750ml"],
      ["sz_tanqueray_tanqueray_london_dry_1l", "Tanqueray", "Tanqueray London Dry 1L"],
      ["sz_tanqueray_tanqueray_london_dry_750ml", "Tanqueray", "Tanqueray London Dry 750ml"],
      ["sz_weber_haus_weber_haus_gin_1l", "Weber Haus", "Weber Haus Gin 1L"],
      ["sz_weber_haus_weber_haus_gin_750ml", "Weber Haus", "Weber Haus Gin 750ml"],
    ],
  ],
  [
    "licores",
    [
      ["sz_aperol_aperol_aperitivo_1l", "Aperol", "Aperol Aperitivo 1L"],
      ["sz_aperol_aperol_aperitivo_750ml", "Aperol", "Aperol Aperitivo 750ml"],
      ["sz_campari_campari_aperitivo_1l", "Campari", "Campari Aperitivo 1L"],
      ["sz_campari_campari_aperitivo_750ml", "Campari", "Campari Aperitivo 750ml"],
      ["75ffe2c6a5f0a2c73dacd4d888334bf9", "Jurupinga", "Licor"],
      ["sz_jagermeister_jagermeister_licor_de_ervas_1l", "Jägermeister", "Jägermeister Licor de Ervas 1L"],
      ["sz_jagermeister_jagermeister_licor_de_ervas_700ml", "Jägermeister", "Jägermeister Licor de Ervas 700ml"],
      ["509d86109c9da2e62531650c4726dde5", "Licor 43", "Licor"],
    ],
  ],
  [
    "narguile",
    [
      ["nrg_fumax_carvao_de_coco_250g", "Fumax", "Carvão de Coco 250g"],
      ["nrg_fumax_carvao_de_coco_500g", "Fumax", "Carvão de Coco 500g"],
      ["nrg_fumax_carvao_de_coco_1kg", "Fumax", "Carvão de Coco 1kg"],
      ["nrg_mundial_folhas_de_aluminio_50un", "Mundial", "Folhas de Alumínio 50un"],
      ["nrg_generico_rosh_de_ceramica", "Genérico", "Rosh de Cerâmica"],
      ["nrg_generico_vaso_base", "Genérico", "Vaso / Base"],
      ["nrg_generico_mangueira_de_silicone", "Genérico", "Mangueira de Silicone"],
      ["nrg_generico_piteira_para_narguile", "Genérico", "Piteira para Narguilé"],
      ["nrg_generico_macarico", "Genérico", "Maçarico"],
      ["nrg_generico_abafador", "Genérico", "Abafador"],
      ["nrg_generico_prato_de_narguile", "Genérico", "Prato de Narguilé"],
      ["nrg_generico_pegador_de_carvao", "Genérico", "Pegador de Carvão"],
      ["nrg_generico_tesoura", "Genérico", "Tesoura"],
      ["nrg_generico_dichavador", "Genérico", "Dichavador"],
      ["nrg_generico_carvao_de_lenha_pacote", "Genérico", "Carvão de Lenha (pacote)"],
      ["nrg_bem_bolado_seda_piteira", "Bem Bolado", "Seda + Piteira"],
      ["nrg_acrema_essencia_tabaco_50g", "Acrema", "Essência / Tabaco 50g"],
      ["nrg_zomo_essencia_50g", "Zomo", "Essência 50g"],
    ],
  ],
  [
    "rum",
    [
      ["sz_bacardi_bacardi_black_1l", "Bacardi", "Bacardi Black 1L"],
      ["sz_bacardi_bacardi_black_750ml", "Bacardi", "Bacardi Black 750ml"],
      ["sz_bacardi_bacardi_carta_branca_1l", "Bacardi", "Bacardi Carta Branca 1L"],
      ["sz_bacardi_bacardi_carta_branca_750ml", "Bacardi", "Bacardi Carta Branca 750ml"],
      ["sz_captain_morgan_captain_morgan_rum_1l", "Captain Morgan", "Captain Morgan Rum 1L"],
      ["sz_captain_morgan_captain_morgan_rum_750ml", "Captain Morgan", "Captain Morgan Rum 750ml"],
      ["sz_havana_club_havana_club_rum_1l", "Havana Club", "Havana Club Rum 1L"],
      ["sz_havana_club_havana_club_rum_750ml", "Havana Club", "Havana Club Rum 750ml"],
      ["sz_montilla_montilla_rum_1l", "Montilla", "Montilla Rum 1L"],
      ["sz_montilla_montilla_rum_965ml", "Montilla", "Montilla Rum 965ml"],
    ],
  ],
  [
    "salgadinhos",
    [
      ["sz_azeitona_azeitona_verde_balde_2kg", "Azeitona", "Azeitona Verde Balde 2kg"],
      ["sz_azeitona_azeitona_verde_pote_200g", "Azeitona", "Azeitona Verde Pote 200g"],
      ["sz_cearense_castanha_de_caju_cearense_pacote_100g", "Cearense", "Castanha de Caju Cearense Pacote 100g"],
      ["sz_cearense_castanha_de_caju_cearense_pacote_500g", "Cearense", "Castanha de Caju Cearense Pacote 500g"],
      ["sz_cheetos_cheetos_lua_pacote_45g", "Cheetos", "Cheetos Lua Pacote 45g"],
      ["sz_cheetos_cheetos_lua_pacote_96g", "Cheetos", "Cheetos Lua Pacote 96g"],
      ["sz_cheetos_cheetos_onda_requeijao_pacote_45g", "Cheetos", "Cheetos Onda Requeijão Pacote 45g"],
      ["sz_cheetos_cheetos_onda_requeijao_pacote_96g", "Cheetos", "Cheetos Onda Requeijão Pacote 96g"],
      ["sz_cheetos_cheetos_palitos_pacote_45g", "Cheetos", "Cheetos Palitos Pacote 45g"],
      ["sz_cheetos_cheetos_palitos_pacote_96g", "Cheetos", "Cheetos Palitos Pacote 96g"],
      ["sz_club_social_club_social_original_caixa_141g", "Club Social", "Club Social Original Caixa 141g"],
      ["sz_club_social_club_social_original_pacote_24g", "Club Social", "Club Social Original Pacote 24g"],
      ["sz_doritos_doritos_queijo_nacho_pacote_45g", "Doritos", "Doritos Queijo Nacho Pacote 45g"],
      ["sz_doritos_doritos_queijo_nacho_pacote_96g", "Doritos", "Doritos Queijo Nacho Pacote 96g"],
      ["sz_doritos_doritos_sweet_chili_pacote_45g", "Doritos", "Doritos Sweet Chili Pacote 45g"],
      ["sz_doritos_doritos_sweet_chili_pacote_96g", "Doritos", "Doritos Sweet Chili Pacote 96g"],
      ["sz_elma_chips_elma_chips_amendoim_crocante_pacote_1kg", "Elma Chips", "Elma Chips Amendoim Crocante Pacote 1kg"],
      ["sz_elma_chips_elma_chips_amendoim_crocante_pacote_400g", "Elma Chips", "Elma Chips Amendoim Crocante Pacote 400g"],
      ["sz_elma_chips_elma_chips_amendoim_japones_pacote_1kg", "Elma Chips", "Elma Chips Amendoim Japonês Pacote 1kg"],
      ["sz_elma_chips_elma_chips_amendoim_japones_pacote_400g", "Elma Chips", "Elma Chips Amendoim Japonês Pacote 400g"],
      ["sz_elma_chips_elma_chips_baconzitos_pacote_40g", "Elma Chips", "Elma Chips Baconzitos Pacote 40g"],
      ["sz_elma_chips_elma_chips_baconzitos_pacote_90g", "Elma Chips", "Elma Chips Baconzitos Pacote 90g"],
      ["sz_elma_chips_elma_chips_fandangos_pacote_40g", "Elma Chips", "Elma Chips Fandangos Pacote 40g"],
      ["sz_elma_chips_elma_chips_fandangos_pacote_90g", "Elma Chips", "Elma Chips Fandangos Pacote 90g"],
      ["sz_elma_chips_elma_chips_sensacoes_pacote_40g", "Elma Chips", "Elma Chips Sensações Pacote 40g"],
      ["sz_elma_chips_elma_chips_sensacoes_pacote_90g", "Elma Chips", "Elma Chips Sensações Pacote 90g"],
      ["sz_elma_chips_elma_chips_torcida_pacote_40g", "Elma Chips", "Elma Chips Torcida Pacote 40g"],
      ["sz_elma_chips_elma_chips_torcida_pacote_90g", "Elma Chips", "Elma Chips Torcida Pacote 90g"],
      ["sz_lay_s_lay_s_ondulada_pacote_48g", "Lay's", "Lay's Ondulada Pacote 48g"],
      ["sz_lay_s_lay_s_ondulada_pacote_96g", "Lay's", "Lay's Ondulada Pacote 96g"],
      ["sz_lay_s_lay_s_original_pacote_48g", "Lay's", "Lay's Original Pacote 48g"],
      ["sz_lay_s_lay_s_original_pacote_96g", "Lay's", "Lay's Original Pacote 96g"],
      ["sz_pringles_pringles_original_lata_104g", "Pringles", "Pringles Original Lata 104g"],
      ["sz_pringles_pringles_original_lata_154g", "Pringles", "Pringles Original Lata 154g"],
      ["sz_pringles_pringles_sour_cream_lata_104g", "Pringles", "Pringles Sour Cream Lata 104g"],
      ["sz_pringles_pringles_sour_cream_lata_154g", "Pringles", "Pringles Sour Cream Lata 154g"],
      ["sz_ruffles_ruffles_churrasco_pacote_48g", "Ruffles", "Ruffles Churrasco Pacote 48g"],
      ["sz_ruffles_ruffles_churrasco_pacote_96g", "Ruffles", "Ruffles Churrasco Pacote 96g"],
      ["sz_ruffles_ruffles_original_pacote_48g", "Ruffles", "Ruffles Original Pacote 48g"],
      ["sz_ruffles_ruffles_original_pacote_96g", "Ruffles", "Ruffles Original Pacote 96g"],
      ["sz_torresmo_torresminho_pacote_100g", "Torresmo", "Torresminho Pacote 100g"],
      ["sz_torresmo_torresminho_pacote_500g", "Torresmo", "Torresminho Pacote 500g"],
      ["sz_yoki_yoki_amendoim_japones_pacote_1kg", "Yoki", "Yoki Amendoim Japonês Pacote 1kg"],
      ["sz_yoki_yoki_amendoim_japones_pacote_400g", "Yoki", "Yoki Amendoim Japonês Pacote 400g"],
    ],
  ],
  [
    "vinhos",
    [
      ["vin_cancao_vinho_de_mesa", "Canção", "Vinho de Mesa"],
      ["vin_casillero_del_diablo_vinho_tinto", "Casillero del Diablo", "Vinho Tinto"],
      ["vin_concha_y_toro_vinho_tinto", "Concha y Toro", "Vinho Tinto"],
      ["vin_miolo_vinho_tinto_selecao", "Miolo", "Vinho Tinto Seleção"],
      ["vin_pergola_vinho_de_mesa", "Pergola", "Vinho de Mesa"],
      ["0591cde8aaa5eafefe5650f139b30308", "Quinta do Morgado", "Vinho Tinto"],
      ["93af66bcc261ad4f29b9863df2a66322", "Salton", "Vinho Tinto Reserva"],
      ["597ac9587b81df304a466ccfc4993da8", "Sangue de Boi", "Vinho de Mesa"],
      ["68424aefe7101bc595698b0497828396", "Santa Helena", "Vinho Tinto Reservado"],
      ["f5c744293b7473b27d77de43ce57cbe3", "Trapiche", "Vinho Tinto Malbec"],
    ],
  ],
  [
    "vodka",
    [
      ["sz_absolut_absolut_vodka_1l", "Absolut", "Absolut Vodka 1L"],
      ["sz_absolut_absolut_vodka_750ml", "Absolut", "Absolut Vodka 750ml"],
      ["sz_aristocrata_aristocrata_vodka_1l", "Aristocrata", "Aristocrata Vodka 1L"],
      ["sz_aristocrata_aristocrata_vodka_900ml", "Aristocrata", "Aristocrata Vodka 900ml"],
      ["sz_balalaika_balalaika_vodka_1l", "Balalaika", "Balalaika Vodka 1L"],
      ["sz_balalaika_balalaika_vodka_900ml", "Balalaika", "Balalaika Vodka 900ml"],
      ["vod_belvedere_vodka_750ml", "Belvedere", "Vodka 750ml"],
      ["vod_finlandia_vodka_750ml", "Finlandia", "Vodka 750ml"],
      ["vod_grey_goose_vodka_750ml", "Grey Goose", "Vodka 750ml"],
      ["vod_ketel_one_vodka_750ml", "Ketel One", "Vodka 750ml"],
      ["sz_natasha_natasha_vodka_1l", "Natasha", "Natasha Vodka 1L"],
      ["sz_natasha_natasha_vodka_900ml", "Natasha", "Natasha Vodka 900ml"],
      ["vod_nemiroff_vodka_750ml", "Nemiroff", "Vodka 750ml"],
      ["sz_orloff_orloff_vodka_1l", "Orloff", "Orloff Vodka 1L"],
      ["sz_orloff_orloff_vodka_900ml", "Orloff", "Orloff Vodka 900ml"],
      ["sz_skyy_skyy_vodka_1l", "Skyy", "Skyy Vodka 1L"],
      ["sz_skyy_skyy_vodka_750ml", "Skyy", "Skyy Vodka 750ml"],
      ["sz_smirnoff_smirnoff_vodka_1l", "Smirnoff", "Smirnoff Vodka 1L"],
      ["sz_smirnoff_smirnoff_vodka_750ml", "Smirnoff", "Smirnoff Vodka 750ml"],
      ["sz_stolichnaya_stolichnaya_vodka_1l", "Stolichnaya", "Stolichnaya Vodka 1L"],
      ["sz_stolichnaya_stolichnaya_vodka_750ml", "Stolichnaya", "Stolichnaya Vodka 750ml"],
    ],
  ],
  [
    "whisky",
    [
      ["sz_ballantine_s_ballantine_s_finest_1l", "Ballantine's", "Ballantine's Finest 1L"],
      ["sz_ballantine_s_ballantine_s_finest_750ml", "Ballantine's", "Ballantine's Finest 750ml"],
      ["sz_buchanan_s_buchanan_s_red_label_1l", "Buchanan's", "Buchanan's Red Label 1L"],
      ["sz_buchanan_s_buchanan_s_red_label_750ml", "Buchanan's", "Buchanan's Red Label 750ml"],
      ["sz_chivas_regal_chivas_regal_12_anos_1l", "Chivas Regal", "Chivas Regal 12 Anos 1L"],
      ["sz_chivas_regal_chivas_regal_12_anos_750ml", "Chivas Regal", "Chivas Regal 12 Anos 750ml"],
      ["whi_dewar_s_white_label", "Dewar's", "White Label"],
      ["whi_grant_s_triple_wood", "Grant's", "Triple Wood"],
      ["whi_j_b_rare", "J&B", "Rare"],
      ["sz_jack_daniel_s_jack_daniel_s_old_no_7_1l", "Jack Daniel's", "Jack Daniel's Old No. 7 1L"],
      ["sz_jack_daniel_s_jack_daniel_s_old_no_7_700ml", "Jack Daniel's", "Jack Daniel's Old No. 7 700ml"],
      ["sz_jameson_jameson_irish_whiskey_1l", "Jameson", "Jameson Irish Whiskey 1L"],
      ["sz_jameson_jameson_irish_whiskey_750ml", "Jameson", "Jameson Irish Whiskey 750ml"],
      ["sz_johnnie_walker_johnnie_walker_black_label_1l", "Johnnie Walker", "Johnnie Walker Black Label 1L"],
      ["sz_johnnie_walker_johnnie_walker_black_label_750ml", "Johnnie Walker", "Johnnie Walker Black Label 750ml"],
      ["sz_johnnie_walker_johnnie_walker_red_label_1l", "Johnnie Walker", "Johnnie Walker Red Label 1L"],
      ["sz_johnnie_walker_johnnie_walker_red_label_750ml", "Johnnie Walker", "Johnnie Walker Red Label 750ml"],
      ["sz_old_parr_old_parr_12_anos_1l", "Old Parr", "Old Parr 12 Anos 1L"],
      ["sz_old_parr_old_parr_12_anos_750ml", "Old Parr", "Old Parr 12 Anos 750ml"],
      ["sz_passport_passport_scotch_1l", "Passport", "Passport Scotch 1L"],
      ["sz_passport_passport_scotch_900ml", "Passport", "Passport Scotch 900ml"],
      ["whi_teacher_s_highland_cream", "Teacher's", "Highland Cream"],
      ["sz_white_horse_white_horse_scotch_1l", "White Horse", "White Horse Scotch 1L"],
      ["sz_white_horse_white_horse_scotch_900ml", "White Horse", "White Horse Scotch 900ml"],
      ["whi_william_lawson_s_scotch", "William Lawson's", "Scotch"],
    ],
  ],
  [
    "fardo_cerveja",
    [
      ["fp_beck_s_pack_com_6_garrafas_330ml", "Beck's", "Pack com 6 garrafas 330ml"],
      ["fp_michelob_pack_com_6_garrafas_330ml", "Michelob", "Pack com 6 garrafas 330ml"],
      ["fp_sol_pack_com_6_garrafas_330ml", "Sol", "Pack com 6 garrafas 330ml"],
      ["fp_corona_pack_com_6_garrafas_330ml", "Corona", "Pack com 6 garrafas 330ml"],
      ["fp_corona_coronita_pack_com_6_garrafas_210ml", "Corona", "Coronita — Pack com 6 garrafas 210ml"],
      ["fp_heineken_pack_com_6_garrafas_330ml", "Heineken", "Pack com 6 garrafas 330ml"],
      ["fp_heineken_zero_pack_com_6_garrafas_330ml", "Heineken", "Zero — Pack com 6 garrafas 330ml"],
      ["fp_budweiser_pack_com_6_garrafas_330ml", "Budweiser", "Pack com 6 garrafas 330ml"],
      ["fp_budweiser_zero_pack_com_6_garrafas_330ml", "Budweiser", "Zero — Pack com 6 garrafas 330ml"],
      ["fp_stella_artois_pack_com_6_garrafas_330ml", "Stella Artois", "Pack com 6 garrafas 330ml"],
      ["fp_stella_artois_pure_gold_pack_com_6_garrafas_330ml", "Stella Artois", "Pure Gold — Pack com 6 garrafas 330ml"],
      ["fp_spaten_pack_com_6_garrafas_330ml", "Spaten", "Pack com 6 garrafas 330ml"],
      ["fp_amstel_ultra_pack_com_6_garrafas_275ml", "Amstel", "Ultra — Pack com 6 garrafas 275ml"],
      ["fp_eisenbahn_pack_com_6_garrafas_355ml", "Eisenbahn", "Pack com 6 garrafas 355ml"],
      ["fp_hoegaarden_pack_com_6_garrafas_330ml", "Hoegaarden", "Pack com 6 garrafas 330ml"],
      ["fp_blue_moon_pack_com_6_garrafas_355ml", "Blue Moon", "Pack com 6 garrafas 355ml"],
      ["fp_peroni_pack_com_6_garrafas_330ml", "Peroni", "Pack com 6 garrafas 330ml"],
      ["fp_estrella_galicia_pack_com_6_garrafas_330ml", "Estrella Galicia", "Pack com 6 garrafas 330ml"],
      ["fp_black_princess_pack_com_6_garrafas_330ml", "Black Princess", "Pack com 6 garrafas 330ml"],
      ["fp_petra_premium_pack_com_6_garrafas_355ml", "Petra", "Premium — Pack com 6 garrafas 355ml"],
      ["fp_itaipava_pack_com_6_garrafas_330ml", "Itaipava", "Pack com 6 garrafas 330ml"],
      ["fp_itaipava_malzbier_pack_com_6_garrafas_330ml", "Itaipava", "Malzbier — Pack com 6 garrafas 330ml"],
      ["fp_brahma_extra_pack_com_6_garrafas_355ml", "Brahma", "Extra — Pack com 6 garrafas 355ml"],
      ["fp_bohemia_pack_com_6_garrafas_355ml", "Bohemia", "Pack com 6 garrafas 355ml"],
      ["fp_colorado_pack_com_6_garrafas_355ml", "Colorado", "Pack com 6 garrafas 355ml"],
      ["fp_patagonia_pack_com_6_garrafas_355ml", "Patagonia", "Pack com 6 garrafas 355ml"],
      ["fp_baden_baden_pack_com_6_garrafas_355ml", "Baden Baden", "Pack com 6 garrafas 355ml"],
      ["fp_backer_pack_com_6_garrafas_355ml", "Backer", "Pack com 6 garrafas 355ml"],
      ["fp_wals_session_free_pack_com_6_garrafas_355ml", "Wäls", "Session Free — Pack com 6 garrafas 355ml"],
    ],
  ],
  [
    "long_neck",
    [
      ["ln_beck_s_long_neck_330ml", "Beck's", "Long Neck 330ml"],
      ["ln_michelob_ultra_long_neck_330ml", "Michelob", "Ultra Long Neck 330ml"],
      ["ln_sol_premium_long_neck_330ml", "Sol", "Premium Long Neck 330ml"],
      ["ln_corona_cero_long_neck_330ml", "Corona", "Cero Long Neck 330ml"],
      ["ln_corona_coronita_long_neck_210ml", "Corona", "Coronita Long Neck 210ml"],
      ["ln_heineken_zero_long_neck_330ml", "Heineken", "Zero Long Neck 330ml"],
      ["ln_budweiser_zero_long_neck_330ml", "Budweiser", "Zero Long Neck 330ml"],
      ["ln_stella_artois_long_neck_330ml", "Stella Artois", "Long Neck 330ml"],
      ["ln_stella_artois_pure_gold_long_neck_330ml", "Stella Artois", "Pure Gold Long Neck 330ml"],
      ["ln_amstel_ultra_long_neck_275ml", "Amstel", "Ultra Long Neck 275ml"],
      ["ln_hoegaarden_witbier_long_neck_330ml", "Hoegaarden", "Witbier Long Neck 330ml"],
      ["ln_blue_moon_belgian_white_long_neck_355ml", "Blue Moon", "Belgian White Long Neck 355ml"],
      ["ln_peroni_nastro_azzurro_long_neck_330ml", "Peroni", "Nastro Azzurro Long Neck 330ml"],
      ["ln_estrella_galicia_long_neck_330ml", "Estrella Galicia", "Long Neck 330ml"],
      ["ln_black_princess_gold_long_neck_330ml", "Black Princess", "Gold Long Neck 330ml"],
      ["ln_petra_premium_long_neck_355ml", "Petra", "Premium Long Neck 355ml"],
      ["ln_itaipava_premium_long_neck_330ml", "Itaipava", "Premium Long Neck 330ml"],
      ["ln_itaipava_malzbier_long_neck_330ml", "Itaipava", "Malzbier Long Neck 330ml"],
      ["ln_brahma_extra_long_neck_355ml", "Brahma", "Extra Long Neck 355ml"],
      ["ln_wals_session_free_long_neck_355ml", "Wäls", "Session Free Long Neck 355ml"],
    ],
  ],
  [
    "aguas_sucos",
    [
      ["sz_del_valle_del_valle_suco_1l", "Del Valle", "Del Valle Suco 1L"],
      ["sz_del_valle_del_valle_suco_200ml", "Del Valle", "Del Valle Suco 200ml"],
      ["sz_kero_coco_kero_coco_agua_de_coco_1l", "Kero Coco", "Kero Coco Água de Coco 1L"],
      ["sz_kero_coco_kero_coco_agua_de_coco_200ml", "Kero Coco", "Kero Coco Água de Coco 200ml"],
    ],
  ],
  [
    "ice_alcoolico",
    [
      ["ene_51_ice_limao_475ml", "51 Ice", "51 Ice Limão 475ml"],
      ["ene_51_ice_melancia_475ml", "51 Ice", "51 Ice Melancia 475ml"],
      ["ene_51_ice_salada_475ml", "51 Ice", "51 Ice Salada 475ml"],
      ["ene_51_ice_fruit_mix_475ml", "51 Ice", "51 Ice Fruit Mix 475ml"],
      ["ene_beats_gt_269ml", "Beats", "Beats GT 269ml"],
      ["ene_beats_senses_269ml", "Beats", "Beats Senses 269ml"],
      ["ene_beats_red_mix_269ml", "Beats", "Beats Red Mix 269ml"],
      ["ene_smirnoff_ice_original_269ml", "Smirnoff", "Smirnoff Ice Original 269ml"],
    ],
  ],
  [
    "gelo_carvao",
    [
      ["gc_generico_carvao_de_churrasco_pacote_3kg", "Genérico", "Carvão de Churrasco Pacote 3kg"],
      ["gc_generico_carvao_de_churrasco_pacote_5kg", "Genérico", "Carvão de Churrasco Pacote 5kg"],
      ["gc_generico_saco_de_gelo_2kg", "Genérico", "Saco de Gelo 2kg"],
      ["gc_generico_saco_de_gelo_5kg", "Genérico", "Saco de Gelo 5kg"],
    ],
  ],
];

/** Every catalogue product, with zero cost, price and stock, for the shop to complete. */
export const seedProducts: SeedProduct[] = catalogue.flatMap(([categoryId, rows]) =>
  rows.map(([id, brand, name]) => ({ id, name, brand, categoryId, cost: 0, price: 0, qty: 0, unit: "un" })),
);

export const seedVersion = 4;
export const seedVersionKey = "quintavo-seed-version";

export interface CategoryFix {
  id: string;
  /** The category the product must still be in; `energeticos` when absent. */
  fromCategoryId?: string;
  categoryId: string;
}

const longNeckMove = (id: string): CategoryFix => ({ id, fromCategoryId: "cervejas", categoryId: "long_neck" });

export const categoryFixes: CategoryFix[] = [
  { id: "sz_del_valle_del_valle_suco_1l", categoryId: "aguas_sucos" },
  { id: "sz_del_valle_del_valle_suco_200ml", categoryId: "aguas_sucos" },
  { id: "sz_kero_coco_kero_coco_agua_de_coco_1l", categoryId: "aguas_sucos" },
  { id: "sz_kero_coco_kero_coco_agua_de_coco_200ml", categoryId: "aguas_sucos" },
  { id: "ene_51_ice_limao_475ml", categoryId: "ice_alcoolico" },
  { id: "ene_51_ice_melancia_475ml", categoryId: "ice_alcoolico" },
  { id: "ene_51_ice_salada_475ml", categoryId: "ice_alcoolico" },
  { id: "ene_51_ice_fruit_mix_475ml", categoryId: "ice_alcoolico" },
  { id: "ene_beats_gt_269ml", categoryId: "ice_alcoolico" },
  { id: "ene_beats_senses_269ml", categoryId: "ice_alcoolico" },
  { id: "ene_beats_red_mix_269ml", categoryId: "ice_alcoolico" },
  { id: "ene_smirnoff_ice_original_269ml", categoryId: "ice_alcoolico" },
  longNeckMove("sz_amstel_amstel_long_neck_330ml"),
  longNeckMove("sz_backer_backer_long_neck_355ml"),
  longNeckMove("sz_baden_baden_baden_baden_long_neck_355ml"),
  longNeckMove("sz_bohemia_bohemia_long_neck_355ml"),
  longNeckMove("sz_bohemia_bohemia_serramalte_long_neck_355ml"),
  longNeckMove("sz_bohemia_bohemia_weiss_long_neck_355ml"),
  longNeckMove("sz_budweiser_budweiser_long_neck_330ml"),
  longNeckMove("sz_colorado_colorado_long_neck_355ml"),
  longNeckMove("sz_corona_corona_long_neck_330ml"),
  longNeckMove("sz_eisenbahn_eisenbahn_long_neck_355ml"),
  longNeckMove("sz_heineken_heineken_long_neck_330ml"),
  longNeckMove("sz_patagonia_patagonia_long_neck_355ml"),
  longNeckMove("sz_spaten_spaten_long_neck_330ml"),
  longNeckMove("sz_stella_artois_stella_artois_long_neck_275ml"),
];

export const categoryFixVersion = 2;
export const categoryFixVersionKey = "quintavo-category-fix-version";

/** A stored version: 0 when missing, unreadable or not a number. */
function readVersion(storage: Storage, key: string): number {
  const value = Number(readText(storage, key) ?? "");
  return Number.isFinite(value) ? value : 0;
}

/** A version the storage refuses is asked for again at the next start. */
const storeVersion = (storage: Storage, key: string, version: number) => writeText(storage, key, String(version));

const seedCategoryById = new Map(seedCategories.map((category) => [category.id, category]));

/**
 * The first step of every start: seeds a database whose product table is
 * empty (in one transaction that counts them again), else tops up the catalogue and applies the
 * category fixes. Rejects when the count or the new database's seeding fails;
 * the top-up and the fixes never reject.
 */
export async function seedIfEmpty(storage: Storage, db?: Db): Promise<void> {
  if ((await countProducts(db)) === 0) {
    // Counted again under the write lock: another window opening the new shop at the same moment may have seeded it.
    await withTransaction(async (tx) => {
      if ((await countProducts(tx)) !== 0) return;
      const existing = new Set((await listCategories(tx)).map((category) => category.id));
      for (const category of seedCategories) {
        if (!existing.has(category.id)) await insertCategory(category, tx);
      }
      // One call for the catalogue: the write lock, which the other window waits on, is held for it alone.
      await tx.batch(seedProducts.map(productInsert));
    }, db);
    // Seeded here or by the other window: unstored, the top-up at the next start finds nothing missing.
    storeVersion(storage, seedVersionKey, seedVersion);
    return;
  }
  await topUpSeedCatalogue(storage, db);
  await applyCategoryFixes(storage, db);
}

/**
 * Adds the catalogue products whose ids the database lacks (archived ones count
 * as present), for a catalogue seeded by an older version (1 to 3). A shop with
 * products and no readable version counts as seeded: its products are its own,
 * so nothing is added and the current version is stored.
 */
export async function topUpSeedCatalogue(storage: Storage, db?: Db): Promise<void> {
  const stored = readVersion(storage, seedVersionKey);
  if (stored >= seedVersion) return;
  if (stored < 1) {
    storeVersion(storage, seedVersionKey, seedVersion);
    return;
  }
  try {
    const productIds = new Set((await listProducts(db)).map((product) => product.id));
    const categoryIds = new Set((await listCategories(db)).map((category) => category.id));
    for (const product of seedProducts) {
      if (productIds.has(product.id)) continue;
      if (!categoryIds.has(product.categoryId)) {
        await insertCategory(seedCategoryById.get(product.categoryId)!, db);
        categoryIds.add(product.categoryId);
      }
      await insertProduct(product, db);
    }
    storeVersion(storage, seedVersionKey, seedVersion);
  } catch {
    // Left for the next start: the version stays unstored.
  }
}

/** Moves the listed products that still stand in their source category. */
export async function applyCategoryFixes(storage: Storage, db?: Db): Promise<void> {
  if (readVersion(storage, categoryFixVersionKey) >= categoryFixVersion) return;
  try {
    const categoryIds = new Set((await listCategories(db)).map((category) => category.id));
    for (const fix of categoryFixes) {
      if (categoryIds.has(fix.categoryId)) continue;
      await insertCategory(seedCategoryById.get(fix.categoryId)!, db);
      categoryIds.add(fix.categoryId);
    }
    const products = new Map((await listProducts(db)).map((product) => [product.id, product]));
    for (const fix of categoryFixes) {
      const product = products.get(fix.id);
      if (product && product.categoryId === (fix.fromCategoryId ?? "energeticos")) {
        await setProductCategory(fix.id, fix.categoryId, db);
      }
    }
    storeVersion(storage, categoryFixVersionKey, categoryFixVersion);
  } catch {
    // Left for the next start: the version stays unstored.
  }
}
